/*
 * Builds the common frame of the read-only period windows. It names, titles, sizes and styles the
 * dialog and makes it window-modal. It then fills a margin-free vertical layout with the title
 * band, whose close panel rejects the dialog, and returns that layout.
 */
#include "correction/PeriodWindow.h"

#include "db/Formats.h"

#include <QDialog>
#include <QVBoxLayout>

QVBoxLayout* periodWindowFrame(QDialog* window, const QString& name, const QString& what,
                               const QString& employee, const QDate& first, const QDate& last,
                               QSize size, TitleBand* title)
{
    window->setObjectName(name);
    window->setWindowTitle(QStringLiteral("%1 - %2").arg(what, employee));
    window->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowModality(Qt::WindowModal);
    window->resize(size);
    window->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    auto* layout = new QVBoxLayout(window);
    // With no margins, the title band sits flush against the window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    *title = titleBand(window,
                       QStringLiteral("%1 de %2 a %3")
                           .arg(what, Formats::shortDate(first), Formats::shortDate(last)),
                       QStringLiteral("Panel5"),
                       {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    layout->addWidget(title->band);
    QObject::connect(title->close, &Panel::clicked, window, &QDialog::reject);
    return layout;
}
