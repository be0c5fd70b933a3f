/*
 * Links the server's rows to the pure computation. pairsText and rowOf render a schedule's weekday
 * pairs as texts, and scheduleOf reads them back through AdminArguments::parsePairs. compute fills
 * an ApuracaoInput from the gateways and calls Apuracao::compute. Bank switches are read first
 * because firstDateNeeded, derived from them, sets the date from which movements and marks are
 * read.
 */
#include "timesheet/ApuracaoSource.h"

#include "timesheet/AdminArguments.h"

#include "db/PontoGateway.h"
#include "db/ScheduleGateways.h"

namespace ApuracaoSource {

QString pairsText(const QVector<SchedulePair>& pairs)
{
    QStringList items;
    for (const SchedulePair& pair : pairs)
        items << Schedules::clockText(pair.entry) + u'-' + Schedules::clockText(pair.exit);
    return items.isEmpty() ? QString() : items.join(u',');
}

HorarioRow rowOf(const WorkSchedule& schedule)
{
    HorarioRow row{schedule.code, schedule.description, {}};
    for (int day = 0; day < 7; ++day)
        row.days[day] = pairsText(schedule.days[day]);
    return row;
}

WorkSchedule scheduleOf(const HorarioRow& row)
{
    WorkSchedule schedule;
    schedule.code = row.code;
    schedule.description = row.description;
    for (int day = 0; day < 7; ++day) {
        // An empty text keeps the weekday's default; a text parsePairs rejects comes back with its
        // pairs cleared, so the weekday has no pairs.
        if (!row.days[day].isEmpty())
            schedule.days[day] = AdminArguments::parsePairs(row.days[day]).pairs;
    }
    return schedule;
}

ApuracaoResult compute(TDM& dm, int employee, const QDate& first, const QDate& last)
{
    ApuracaoInput input;
    BancoHorasGateway bank(dm);
    input.bankSwitches = bank.switches(employee);
    // This date can fall before first, for the day-before rest check or the bank run's start.
    const QDate from = Apuracao::firstDateNeeded(first, input.bankSwitches);
    input.movements = bank.movements(employee, from, last);
    HorarioGateway schedules(dm);
    for (const HorarioRow& row : schedules.schedules())
        input.schedules.push_back(scheduleOf(row));
    input.assignments = schedules.assignments(employee);
    // Holidays are read for the period's dates only.
    input.holidays = FeriadoGateway(dm).holidays(first, last);
    const QVector<PunchRow> marks = PontoGateway(dm).markTimes(employee, from, last);
    input.marks.reserve(marks.size());
    for (const PunchRow& mark : marks)
        input.marks.push_back({mark.data, mark.hora});
    return Apuracao::compute(input, first, last);
}

} // namespace ApuracaoSource
