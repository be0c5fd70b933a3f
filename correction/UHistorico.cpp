/*
 * Builds the read-only history window: one grid row per JournalEntry, in the order given, inside
 * the frame from periodWindowFrame. Raw journal fields are turned into readable text on the way.
 * The ISO date becomes a short date, and the before and after marks go through markText. The event
 * goes through Journal::eventText, and the recorded time becomes day/month/year with the time. A
 * field that does not parse is shown blank or as stored.
 */
#include "correction/UHistorico.h"

#include "correction/PeriodWindow.h"
#include "db/Formats.h"
#include "ui/Widgets.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QVBoxLayout>

// Reads the "data" key as an ISO date and the "hora" key as text. JSON that does not parse yields
// an empty object, so both parts come out empty. When only one part is present, only that part is
// shown.
QString TFrmHistorico::markText(const QString& json)
{
    // Empty input returns at once, without parsing.
    if (json.isEmpty())
        return {};
    const QJsonObject values = QJsonDocument::fromJson(json.toUtf8()).object();
    const QDate date =
        QDate::fromString(values.value(QStringLiteral("data")).toString(), Qt::ISODate);
    const QString time = values.value(QStringLiteral("hora")).toString();
    return (date.isValid() ? Formats::shortDate(date) : QString()) +
           (time.isEmpty() ? QString() : QStringLiteral(" ") + time);
}

TFrmHistorico::TFrmHistorico(const QString& employee, const QDate& first, const QDate& last,
                             const QVector<JournalEntry>& entries, QWidget* parent)
    : QDialog(parent)
{
    TitleBand title;
    QVBoxLayout* layout =
        periodWindowFrame(this, QStringLiteral("FrmHistorico"), QStringLiteral("Histórico"),
                          employee, first, last, QSize(950, 560), &title);
    Panel1 = title.band;
    Panel5 = title.close;

    Grid = new QTableWidget(static_cast<int>(entries.size()), ColumnCount, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Evento"),
         QStringLiteral("Antes"), QStringLiteral("Depois"), QStringLiteral("Quem"),
         QStringLiteral("Estação"), QStringLiteral("Quando"), QStringLiteral("Motivo")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < entries.size(); ++row) {
        const JournalEntry& entry = entries[row];
        // A stored date that is not ISO leaves the Data cell blank.
        const QDate date = QDate::fromString(entry.data, Qt::ISODate);
        // left(19) keeps exactly "yyyy-MM-dd HH:mm:ss" and drops anything stored after it. When
        // that still fails to parse, the Quando cell shows the raw stored text.
        const QDateTime when =
            QDateTime::fromString(entry.gravadoEm.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Table items are plain text, whatever a name or a reason holds.
        const QString cells[ColumnCount] = {
            date.isValid() ? Formats::shortDate(date) : QString(),
            entry.hora,
            Journal::eventText(entry.evento),
            markText(entry.antes),
            markText(entry.depois),
            entry.conta,
            entry.estacao,
            when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : entry.gravadoEm,
            entry.motivo,
        };
        for (int column = 0; column < ColumnCount; ++column)
            Grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    Grid->resizeColumnsToContents();
    layout->addWidget(Grid, 1);
}
