#include "correction/ULiberacao.h"

#include "correction/UAlteracaoPonto.h"
#include "ui/Artwork.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// A label drawn with a one-pixel shadow above and to its left, in the highlight colour.
class ShadowLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect().translated(-1, -1), int(alignment()), text());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), int(alignment()), text());
    }
};

} // namespace

const QString TFrmLiberacao::AccessCode = QStringLiteral("ADMPAINEL7319");

TFrmLiberacao::TFrmLiberacao(TDM& dm, QWidget* parent, Opener open)
    : QDialog(parent), m_dm(dm), m_open(std::move(open))
{
    if (!m_open)
        m_open = [](QWidget* parent, TDM& dm) {
            TFrmAlteracaoPonto correction(dm, parent);
            correction.exec();
        };
    setObjectName(QStringLiteral("FrmLiberacao"));
    setWindowTitle(QStringLiteral("Tecnologia e Informática - Formulario de Liberação"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    resize(284, 121);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    RxLabel1 = new ShadowLabel(QStringLiteral("Digite a Senha de Liberação"), this);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 19));
    RxLabel1->setGeometry(22, 8, 239, 24);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 40, 266, 24);
    Edit1->setFont(pixelFont(QStringLiteral("Arial"), 13));
    makePasswordEdit(Edit1); // no length limit
    Edit1->setText(QStringLiteral(" "));

    SpeedButton1 =
        speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&Ok"), Artwork::check(32),
                    QRect(46, 72, 97, 41), Qt::ToolButtonTextBesideIcon);
    SpeedButton2 =
        speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("&Cancelar"),
                    Artwork::cross(32), QRect(150, 72, 97, 41), Qt::ToolButtonTextBesideIcon);
    for (QToolButton* button : {SpeedButton1, SpeedButton2})
        button->unsetCursor();
    ignoreEnterAndEscape(this); // neither button is a default or cancel button
    setTabOrder(Edit1, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmLiberacao::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmLiberacao::SpeedButton2Click);
}

void TFrmLiberacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first key typed replaces the initial blank.
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
    Edit1->selectAll();
}

void TFrmLiberacao::SpeedButton1Click()
{
    // Exact: same length, same characters, nothing trimmed.
    if (Edit1->text() != AccessCode) {
        showExclamation(this, QStringLiteral("Liberação"), QStringLiteral("Senha Incorreta !!!"));
        Edit1->clear();
        return;
    }
    // The dialog stays on screen beneath the window it opens and closes after it.
    setResult(QDialog::Rejected);
    m_open(this, m_dm);
    reject();
}

void TFrmLiberacao::SpeedButton2Click()
{
    reject();
}
