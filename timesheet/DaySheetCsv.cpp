#include "timesheet/DaySheetCsv.h"

#include "db/AppError.h"
#include "db/Formats.h"

#include <QSaveFile>

namespace DaySheetCsv {

namespace {

const QString Separator = QStringLiteral(";");
const QString LineEnd = QStringLiteral("\r\n");

qint64 seconds(const QString& timeText)
{
    return Formats::timeTextMsecs(timeText).value_or(0) / 1000;
}

QString slot(const QString& timeText)
{
    return Formats::longTime(Formats::timeOfDay(timeText)); // an empty slot: an empty field
}

void addLine(QString& out, const QStringList& fields)
{
    out += fields.join(Separator);
    out += LineEnd;
}

} // namespace

QStringList header()
{
    return {QStringLiteral("Código"),
            QStringLiteral("Nome do Funcionário"),
            QStringLiteral("Data"),
            QStringLiteral("Chegada Manhã"),
            QStringLiteral("Saída Almoço"),
            QStringLiteral("Retorno Almoço"),
            QStringLiteral("Saída Tarde"),
            QStringLiteral("Total de Horas"),
            QStringLiteral("Total em Horas Decimais")};
}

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
    while (first < value.size() && value[first].isSpace() && !formulaStarts.contains(value[first]))
        ++first;
    if (first == value.size() || !formulaStarts.contains(value[first]))
        return field(value);
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("\"'") + quoted + u'"';
}

QString decimalHours(qint64 seconds)
{
    const bool negative = seconds < 0;
    const qint64 magnitude = negative ? -seconds : seconds;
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
        for (const DaySheetRow& row : sheet.rows) {
            const qint64 day = seconds(row.totalhoras);
            addLine(out, {code, name, row.data.toString(QStringLiteral("dd/MM/yyyy")),
                          slot(row.hora), slot(row.hora01), slot(row.hora02), slot(row.hora03),
                          Formats::durationText(day), decimalHours(day)});
        }
        // The period total as the report prints it, in its own seconds: no ceiling at 838 h.
        const qint64 total = seconds(sheet.periodTotal);
        addLine(out, {code,
                      name,
                      QStringLiteral("Total"),
                      {},
                      {},
                      {},
                      {},
                      Formats::durationText(total),
                      decimalHours(total)});
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

void write(const QString& path, const QVector<EmployeeSheet>& sheets)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes(sheets)) < 0 || !file.commit())
        throw AppError(QStringLiteral("Não foi possível gravar a planilha %1:\n%2")
                           .arg(path, file.errorString()));
}

} // namespace DaySheetCsv
