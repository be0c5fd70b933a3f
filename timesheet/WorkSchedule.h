#pragma once
// Logic floor (timesheet/): a work schedule and an employee's schedule history.

#include "db/ScheduleData.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>

// One scheduled stretch of a day, in minutes since midnight: the exit after the entry on the
// same date.
struct SchedulePair
{
    int entry = 0;
    int exit = 0;
};

// A schedule as the registry keeps it: for each weekday, Monday first, no pair (a rest day),
// one or two.
struct WorkSchedule
{
    static constexpr int MaxCodeLength = 30;
    static constexpr int MaxPairsPerDay = 2;

    QString code;
    QString description;
    std::array<QVector<SchedulePair>, 7> days; // [0] Monday ... [6] Sunday

    // The pairs of a date's weekday.
    const QVector<SchedulePair>& pairsOn(const QDate& date) const;
};

namespace Schedules {

// "segunda-feira" ... "domingo"; index 0 is Monday.
QString weekdayName(int index);
// Minutes since midnight as HH:MM.
QString clockText(int minutes);

// Why a day's pairs cannot be kept, as a clause to follow a prefix ("a saída 06:00 vem antes
// da entrada 22:00; ..."); empty when they can.
QString pairsProblem(const QVector<SchedulePair>& pairs);
// Why the schedule cannot be saved, a Portuguese sentence naming the weekday; empty when it
// can.
QString validate(const WorkSchedule& schedule);

// The schedule in force on a date: the latest assignment from that date or earlier, looked up
// by code. Null before the first assignment, or when its code names no schedule given.
const WorkSchedule* inForce(const QDate& date, const QVector<ScheduleAssignment>& history,
                            const QVector<WorkSchedule>& schedules);

} // namespace Schedules
