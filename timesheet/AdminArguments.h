#pragma once
// Logic floor (timesheet/): the values of ponto-admin's schedule and hour bank options.

#include "timesheet/WorkSchedule.h"

#include <QString>
#include <QVector>

namespace AdminArguments {

struct ParsedPairs
{
    QVector<SchedulePair> pairs;
    QString error; // Portuguese; empty when the text was read
};

struct ParsedMinutes
{
    int minutes = 0;
    QString error; // Portuguese; empty when the text was read
};

// A weekday of "horario definir" (--seg 08:00-12:00,13:00-17:48): one or two pairs HH:MM-HH:MM
// separated by a comma, each exit after its entry on the same date, the second pair after
// the first.
ParsedPairs parsePairs(const QString& text);
// The value of --horas ([-]H:MM) in signed minutes: "-1:15" gives -75.
ParsedMinutes parseHours(const QString& text);

} // namespace AdminArguments
