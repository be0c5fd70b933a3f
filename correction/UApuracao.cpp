/*
 * Builds the read-only apuração window from an ApuracaoResult worked out elsewhere.
 * periodWindowFrame supplies the frame, with its title band and period. Below it sits a grid with
 * one row per entry of result.days, then a bold totals row. At the foot a label gives the hour
 * bank's balance on the period's last date. Every duration cell goes through durationText, which
 * leaves zero blank so only nonzero figures stand out. Nothing is read or changed after
 * construction.
 */
#include "correction/UApuracao.h"

#include "correction/PeriodWindow.h"
#include "db/Formats.h"
#include "ui/Widgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString dayText(const ApuracaoDay& day)
{
    // The weekday beside the date, for reading a month at a glance.
    static const char* const weekdays[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday on a valid date, so subtracting one
    // indexes the array from "seg" to "dom".
    return Formats::shortDate(day.date) + u' ' +
           QString::fromUtf8(weekdays[day.date.dayOfWeek() - 1]);
}

QString kindText(const ApuracaoDay& day)
{
    switch (day.kind) {
    case DayKind::Normal:
        return QStringLiteral("Normal");
    case DayKind::Descanso:
        return QStringLiteral("Descanso");
    case DayKind::Feriado:
        // The holiday's own description follows the word, so each holiday row names which one it
        // is.
        return QStringLiteral("Feriado: ") + day.holiday;
    }
    // Reached only for a kind outside the three enumerators, and gives an empty cell.
    return {};
}

} // namespace

// Hours are not padded, while minutes and seconds take two digits. For example, -23709 gives a
// magnitude of 23709: 23709 / 3600 = 6 hours, 23709 / 60 % 60 = 35 minutes and 23709 % 60 = 9
// seconds, so the text is "-6:35:09".
QString TFrmApuracao::durationText(qint64 seconds)
{
    if (seconds == 0)
        return {};
    // Working on the magnitude prints the sign once and keeps the divisions and remainders from
    // producing negative parts.
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    QString text = QStringLiteral("%1%2:%3")
                       .arg(seconds < 0 ? QStringLiteral("-") : QString())
                       .arg(magnitude / 3600)
                       .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'));
    // Seconds are appended only when nonzero, so 31680 (8 × 3600 + 48 × 60) shows as "8:48".
    if (magnitude % 60 != 0)
        text += QStringLiteral(":%1").arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return text;
}

TFrmApuracao::TFrmApuracao(const QString& employee, const QDate& first, const QDate& last,
                           const ApuracaoResult& result, QWidget* parent)
    : QDialog(parent)
{
    TitleBand title;
    QVBoxLayout* layout =
        periodWindowFrame(this, QStringLiteral("FrmApuracao"), QStringLiteral("Apuração"), employee,
                          first, last, QSize(1100, 620), &title);
    Panel1 = title.band;
    Panel5 = title.close;

    // The day rows take indexes 0 to days − 1, and the totals row takes rows − 1.
    const int rows = static_cast<int>(result.days.size()) + 1; // the totals last
    Grid = new QTableWidget(rows, ColumnCount, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Previsto"),
         QStringLiteral("Trabalhado"), QStringLiteral("Noturno"),
         QStringLiteral("Noturno reduzido"), QStringLiteral("Trabalhado c/ redução"),
         QStringLiteral("Extra 50%"), QStringLiteral("Extra 100%"), QStringLiteral("Faltante"),
         QStringLiteral("Banco"), QStringLiteral("Ocorrências")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    // QStringList::value returns an empty string past the list's end, so a shorter list leaves the
    // remaining cells blank. The right-aligned span relies on the numeric columns lying between
    // ColPrevisto and ColBanco in the enum.
    const auto put = [this](int row, const QStringList& cells, bool bold) {
        for (int column = 0; column < ColumnCount; ++column) {
            // Table items are plain text, whatever a holiday's description holds.
            auto* item = new QTableWidgetItem(cells.value(column));
            if (column >= ColPrevisto && column <= ColBanco)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            Grid->setItem(row, column, item);
        }
    };
    // Grid rows follow result.days one to one, in its order.
    for (int row = 0; row < result.days.size(); ++row) {
        const ApuracaoDay& day = result.days[row];
        // The bank cell is blank when the day has no balance. A zero balance is written "0:00" on
        // purpose, because durationText would blank it and it would look the same as a day with no
        // bank.
        put(row,
            {dayText(day), kindText(day), durationText(day.expected), durationText(day.worked),
             durationText(day.night), durationText(day.nightReduced),
             durationText(day.workedReduced), durationText(day.extra50), durationText(day.extra100),
             durationText(day.missing),
             day.bankBalance
                 ? (*day.bankBalance == 0 ? QStringLiteral("0:00") : durationText(*day.bankBalance))
                 : QString(),
             day.flags.join(QStringLiteral(", "))},
            false);
    }
    const ApuracaoTotals& totals = result.totals;
    // The totals row leaves Tipo, Banco and Ocorrências empty; the bank's total goes in the label
    // below instead.
    put(rows - 1,
        {QStringLiteral("Total"), QString(), durationText(totals.expected),
         durationText(totals.worked), durationText(totals.night), durationText(totals.nightReduced),
         durationText(totals.workedReduced), durationText(totals.extra50),
         durationText(totals.extra100), durationText(totals.missing), QString(), QString()},
        true);
    // Widths are sized after every cell is filled, so they fit the actual texts, the bold totals
    // included.
    Grid->resizeColumnsToContents();
    layout->addWidget(Grid, 1);

    LabelBanco = new QLabel(this);
    LabelBanco->setObjectName(QStringLiteral("LabelBanco"));
    LabelBanco->setTextFormat(Qt::PlainText);
    LabelBanco->setFont(pixelFont(QStringLiteral("Arial"), 16, true));
    LabelBanco->setContentsMargins(8, 6, 8, 8);
    // The same zero rule applies as in the bank column. With no total balance, the text says
    // instead that the bank is off and the hours are paid or deducted.
    LabelBanco->setText(
        totals.bankBalance
            ? QStringLiteral("Saldo do banco de horas em %1: %2")
                  .arg(Formats::shortDate(last), *totals.bankBalance == 0
                                                     ? QStringLiteral("0:00")
                                                     : durationText(*totals.bankBalance))
            : QStringLiteral("Banco de horas desativado em %1: extras a pagar, faltas a "
                             "descontar.")
                  .arg(Formats::shortDate(last)));
    layout->addWidget(LabelBanco);
}
