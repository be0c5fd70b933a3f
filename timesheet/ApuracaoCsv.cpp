/*
 * Writes the apuração's days as semicolon-separated UTF-8 text. bytes emits the header, then one
 * line per day with the fields in the header's order. Every duration goes through one lambda that
 * gives either whole seconds or duration()'s H:MM:SS, chosen once by the Durations argument. Flags
 * are joined with '|' inside their field.
 */
#include "timesheet/ApuracaoCsv.h"

#include <QStringList>

namespace ApuracaoCsv {

QString duration(qint64 seconds)
{
    // The sign is taken apart so minutes and seconds come out positive: -5400 gives "-1:30:00",
    // not mixed signs.
    const bool negative = seconds < 0;
    const qint64 magnitude = negative ? -seconds : seconds;
    // For example 112800 s: 112800 / 3600 = 31 hours, 1880 % 60 = 20 minutes, 0 seconds, so
    // "31:20:00".
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 3600)
        .arg((magnitude / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QByteArray bytes(const QVector<ApuracaoDay>& days, Durations durations)
{
    const auto text = [durations](qint64 seconds) {
        return durations == Durations::Seconds ? QString::number(seconds) : duration(seconds);
    };
    QString out = QStringLiteral("data;tipo;previsto;trabalhado;noturno;noturno_reduzido;"
                                 "trabalhado_com_reducao;extra50;extra100;faltante;saldo_banco;"
                                 "ocorrencias\n");
    // No field can hold ';', a quote or a line break, so none is quoted.
    for (const ApuracaoDay& day : days) {
        const QStringList fields{day.date.toString(Qt::ISODate),
                                 Apuracao::kindText(day.kind),
                                 text(day.expected),
                                 text(day.worked),
                                 text(day.night),
                                 text(day.nightReduced),
                                 text(day.workedReduced),
                                 text(day.extra50),
                                 text(day.extra100),
                                 text(day.missing),
                                 day.bankBalance ? text(*day.bankBalance) : QString(),
                                 day.flags.join(u'|')};
        out += fields.join(u';') + u'\n';
    }
    return out.toUtf8();
}

} // namespace ApuracaoCsv
