#pragma once
// Logic floor (timesheet/): the payroll clerk's numbers of one employee over a period
// (apuração): expected hours against the schedule, overtime, night hours, absences, flags and
// the hour bank. Pure: a gateway fills the input from the tables.

#include "timesheet/Holidays.h"
#include "timesheet/HourBank.h"
#include "timesheet/WorkSchedule.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A punch as the server gives it: its date and its TIME text ("08:00:40"), null when the punch
// has no time.
struct ClockMark
{
    QDate date;
    QString time;
};

// Everything about one employee the computation reads. Marks and movements are needed from
// Apuracao::firstDateNeeded() to the period's last date; schedules, assignments, holidays and
// bank switches whole. Any order.
struct ApuracaoInput
{
    QVector<ClockMark> marks;
    QVector<WorkSchedule> schedules;
    QVector<ScheduleAssignment> assignments;
    QVector<Holiday> holidays;
    QVector<BankSwitch> bankSwitches;
    QVector<BankMovement> movements;
};

enum class DayKind
{
    Normal,
    Descanso,
    Feriado
};

// One date's numbers; durations in seconds.
struct ApuracaoDay
{
    QDate date;
    DayKind kind = DayKind::Descanso;
    QString holiday; // the holiday's description on a feriado
    qint64 expected = 0;
    qint64 worked = 0;
    qint64 night = 0;
    qint64 nightReduced = 0;
    qint64 workedReduced = 0;
    qint64 extra50 = 0;
    qint64 extra100 = 0;
    qint64 missing = 0;
    std::optional<qint64> bankBalance; // none while the bank is off
    QStringList flags;                 // in Apuracao::FlagOrder's order
};

struct ApuracaoTotals
{
    qint64 expected = 0;
    qint64 worked = 0;
    qint64 night = 0;
    qint64 nightReduced = 0;
    qint64 workedReduced = 0;
    qint64 extra50 = 0;
    qint64 extra100 = 0;
    qint64 missing = 0;
    std::optional<qint64> bankBalance; // at the period's last date
};

struct ApuracaoResult
{
    QVector<ApuracaoDay> days; // every date from the first to the last
    ApuracaoTotals totals;
};

namespace Apuracao {

// The flags' words, in the order a day lists them.
extern const QStringList FlagOrder;

// "normal", "descanso" or "feriado".
QString kindText(DayKind kind);

// The first date whose marks and movements the period needs: the date before it (for the rest
// between two workdays) or, when the bank is on at the period's first date, the date its run
// began if earlier (the balance counts from there).
QDate firstDateNeeded(const QDate& first, const QVector<BankSwitch>& bankSwitches);

// The period's numbers, one day a date from first to last inclusive; nothing when last is
// before first.
ApuracaoResult compute(const ApuracaoInput& input, const QDate& first, const QDate& last);

} // namespace Apuracao
