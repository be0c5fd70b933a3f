#pragma once
// Logic floor (timesheet/): the apuração as the CSV of "ponto-admin apurar".

#include "timesheet/Apuracao.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// For scripts and payroll imports, unlike the day sheets' file for spreadsheets: ';' between
// fields, a header line, one line a date, ISO dates, UTF-8 without a byte-order mark, LF line
// ends, no totals line.
namespace ApuracaoCsv {

enum class Durations
{
    HoursMinutesSeconds, // H:MM:SS, unpadded hours that may pass 24
    Seconds              // whole seconds
};

// Seconds as H:MM:SS with unpadded hours ("0:05:00", "31:20:00", "-1:30:00").
QString duration(qint64 seconds);
QByteArray bytes(const QVector<ApuracaoDay>& days,
                 Durations durations = Durations::HoursMinutesSeconds);

} // namespace ApuracaoCsv
