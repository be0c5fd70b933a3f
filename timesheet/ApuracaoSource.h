#pragma once
// Logic floor (timesheet/): the apuração of one employee read from the server, and a
// schedule between its form in the registry (pairs in minutes) and its row (texts).

#include "timesheet/Apuracao.h"

#include "db/ScheduleData.h"

#include <QString>

class TDM;

namespace ApuracaoSource {

// A weekday's pairs as the row keeps them: "08:00-12:00,13:00-17:48"; null for a rest day.
QString pairsText(const QVector<SchedulePair>& pairs);
HorarioRow rowOf(const WorkSchedule& schedule);
// The row's schedule. A weekday text the program cannot read (written by other means past
// the server's own check) is a rest day.
WorkSchedule scheduleOf(const HorarioRow& row);

// Reads everything the period needs of the employee (marks and movements from
// Apuracao::firstDateNeeded() on) and computes it. Throws AppError.
ApuracaoResult compute(TDM& dm, int employee, const QDate& first, const QDate& last);

} // namespace ApuracaoSource
