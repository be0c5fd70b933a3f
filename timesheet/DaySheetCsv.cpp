/*
 * Renders employee day sheets as one CSV text and saves it to disk. bytes() writes the header,
 * then for each EmployeeSheet one line per day sheet row and a closing total line. Each line is
 * the nine day sheet columns with the eleven apuração columns appended, found by date in a hash
 * built from the sheet's apuração days. The name cell goes through textField(), which adds formula
 * protection on top of field()'s quoting. write() hands the finished bytes to a QSaveFile, so the
 * target is replaced only when commit() succeeds.
 */
#include "timesheet/DaySheetCsv.h"

#include "timesheet/ApuracaoCsv.h"

#include "db/AppError.h"
#include "db/Formats.h"

#include <QSaveFile>

namespace DaySheetCsv {

namespace {

// A semicolon, because decimalHours() writes a decimal comma that a comma separator would split.
const QString Separator = QStringLiteral(";");
const QString LineEnd = QStringLiteral("\r\n");

// Whole seconds of a time text. Text that Formats::timeTextMsecs cannot read counts as zero, so an
// empty total gives 0 and no error.
qint64 seconds(const QString& timeText)
{
    return Formats::timeTextMsecs(timeText).value_or(0) / 1000;
}

QString slot(const QString& timeText)
{
    return Formats::longTime(Formats::timeOfDay(timeText)); // an empty slot: an empty field
}

// The eleven apuração cells of a row in header order. A date with no apuração day, or a sheet with
// no apuração at all, gives eleven empty cells, so every line keeps the header's column count.
QStringList apuracaoFields(const ApuracaoDay* day)
{
    if (!day)
        return QStringList(11, QString());
    using ApuracaoCsv::duration;
    return {Apuracao::kindText(day->kind),
            duration(day->expected),
            duration(day->worked),
            duration(day->night),
            duration(day->nightReduced),
            duration(day->workedReduced),
            duration(day->extra50),
            duration(day->extra100),
            duration(day->missing),
            day->bankBalance ? duration(*day->bankBalance) : QString(),
            day->flags.join(QStringLiteral(", "))};
}

// The same eleven cells for the total line. The day kind and occurrence columns stay empty, since
// a period total has neither.
QStringList apuracaoTotals(const std::optional<ApuracaoResult>& apuracao)
{
    if (!apuracao)
        return QStringList(11, QString());
    const ApuracaoTotals& totals = apuracao->totals;
    using ApuracaoCsv::duration;
    return {QString(),
            duration(totals.expected),
            duration(totals.worked),
            duration(totals.night),
            duration(totals.nightReduced),
            duration(totals.workedReduced),
            duration(totals.extra50),
            duration(totals.extra100),
            duration(totals.missing),
            totals.bankBalance ? duration(*totals.bankBalance) : QString(),
            QString()};
}

void addLine(QString& out, const QStringList& fields)
{
    out += fields.join(Separator);
    out += LineEnd;
}

} // namespace

QStringList header()
{
    return {QStringLiteral("Código"), QStringLiteral("Nome do Funcionário"), QStringLiteral("Data"),
            QStringLiteral("Chegada Manhã"), QStringLiteral("Saída Almoço"),
            QStringLiteral("Retorno Almoço"), QStringLiteral("Saída Tarde"),
            QStringLiteral("Total de Horas"), QStringLiteral("Total em Horas Decimais"),
            // The apuração of the date, after the day sheet's own columns.
            QStringLiteral("Tipo do Dia"), QStringLiteral("Previsto"), QStringLiteral("Trabalhado"),
            QStringLiteral("Noturno"), QStringLiteral("Noturno Reduzido"),
            QStringLiteral("Trabalhado com Redução"), QStringLiteral("Extra 50%"),
            QStringLiteral("Extra 100%"), QStringLiteral("Faltante"),
            QStringLiteral("Saldo do Banco"), QStringLiteral("Ocorrências")};
}

// Quotes only when needed and doubles the quotes inside: a;b becomes "a;b", and say "x" becomes
// "say ""x""". Anything else passes unchanged.
QString field(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') &&
        !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString textField(const QString& value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Spreadsheets drop the blanks before a formula: " =SOMA(...)" is one as well.
    qsizetype first = 0;
    // Skips leading blanks that are not formula starts themselves. Tab and carriage return count
    // as starts, so " =X" stops at the '=' and "\t=X" stops at the tab. An empty or all-blank
    // value goes to field().
    while (first < value.size() && value[first].isSpace() && !formulaStarts.contains(value[first]))
        ++first;
    if (first == value.size() || !formulaStarts.contains(value[first]))
        return field(value);
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    // Always quoted, with an apostrophe inside the quotes, so the spreadsheet shows the text as
    // typed: =1+1 becomes "'=1+1".
    return QStringLiteral("\"'") + quoted + u'"';
}

QString decimalHours(qint64 seconds)
{
    const bool negative = seconds < 0;
    const qint64 magnitude = negative ? -seconds : seconds;
    // Adding 1800 (half of 3600) before the division rounds half up: 18 s gives (1800 + 1800) /
    // 3600 = 1, so "0,01"; 5400 s gives 541800 / 3600 = 150, so "1,50". The sign is applied to the
    // magnitude, so -18 gives "-0,01".
    const qint64 hundredths = (magnitude * 100 + 1800) / 3600; // half up, in whole numbers
    return QStringLiteral("%1%2,%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QByteArray bytes(const QVector<EmployeeSheet>& sheets)
{
    QString out;
    addLine(out, header());
    for (const EmployeeSheet& sheet : sheets) {
        const QString code = QString::number(sheet.code);
        const QString name = textField(sheet.name);
        // Pointers into sheet.apuracao->days, which stays unchanged for the whole loop. A date
        // with no entry gives value() a null pointer, which becomes empty cells.
        QHash<QDate, const ApuracaoDay*> apuracao;
        if (sheet.apuracao)
            for (const ApuracaoDay& day : sheet.apuracao->days)
                apuracao.insert(day.date, &day);
        for (const DaySheetRow& row : sheet.rows) {
            // One seconds value feeds both the duration text and the decimal hours, so the two
            // columns always agree.
            const qint64 day = seconds(row.totalhoras);
            addLine(out,
                    QStringList{code, name, row.data.toString(QStringLiteral("dd/MM/yyyy")),
                                slot(row.hora), slot(row.hora01), slot(row.hora02),
                                slot(row.hora03), Formats::durationText(day), decimalHours(day)} +
                        apuracaoFields(apuracao.value(row.data)));
        }
        // The period total as the report prints it, in its own seconds: no ceiling at 838 h.
        const qint64 total = seconds(sheet.periodTotal);
        addLine(out, QStringList{code,
                                 name,
                                 QStringLiteral("Total"),
                                 {},
                                 {},
                                 {},
                                 {},
                                 Formats::durationText(total),
                                 decimalHours(total)} +
                         apuracaoTotals(sheet.apuracao));
    }
    // A UTF-8 byte-order mark goes ahead of the text so spreadsheets read the accented names in
    // the right encoding.
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

void write(const QString& path, const QVector<EmployeeSheet>& sheets)
{
    QSaveFile file(path);
    // The checks short-circuit: the first failing step skips the rest and throws with the save
    // file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes(sheets)) < 0 || !file.commit())
        throw AppError(QStringLiteral("Não foi possível gravar a planilha %1:\n%2")
                           .arg(path, file.errorString()));
}

} // namespace DaySheetCsv
