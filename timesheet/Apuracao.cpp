#include "timesheet/Apuracao.h"

#include "db/Formats.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr int MinutesPerDay = 24 * 60;
constexpr qint64 SecondsPerMinute = 60;

// A date's punches: the minutes of those with a time, in order, and how many had none.
struct DayMarks
{
    QVector<int> minutes;
    int withoutTime = 0;
};

// What a date's marks add up to, in minutes.
struct DayWork
{
    QVector<int> marks; // the counted marks, in order
    QVector<SchedulePair> pairs;
    bool odd = false;
    int withoutTime = 0;
    int worked = 0;
    int night = 0;
};

QHash<QDate, DayMarks> byDate(const QVector<ClockMark>& marks)
{
    QHash<QDate, DayMarks> dates;
    for (const ClockMark& mark : marks) {
        DayMarks& day = dates[mark.date];
        // A TIME the server should never hold for a punch (negative, 24 h or more, unreadable)
        // is no time of day either.
        const QTime time = Formats::timeOfDay(mark.time);
        if (time.isValid())
            day.minutes << time.msecsSinceStartOfDay() / 60000; // the seconds dropped
        else
            ++day.withoutTime;
    }
    for (DayMarks& day : dates)
        std::sort(day.minutes.begin(), day.minutes.end());
    return dates;
}

int overlap(int from, int to, int low, int high)
{
    return std::max(0, std::min(to, high) - std::max(from, low));
}

DayWork workOf(const DayMarks& marks)
{
    DayWork work;
    work.marks = marks.minutes;
    work.withoutTime = marks.withoutTime;
    work.odd = marks.minutes.size() % 2 != 0;
    for (qsizetype i = 0; i + 1 < marks.minutes.size(); i += 2) {
        const SchedulePair pair{marks.minutes[i], marks.minutes[i + 1]};
        work.pairs << pair;
        work.worked += pair.exit - pair.entry;
        work.night += overlap(pair.entry, pair.exit, 0, 5 * 60) +
                      overlap(pair.entry, pair.exit, 22 * 60, MinutesPerDay);
    }
    return work;
}

// Night seconds as reduced hours (52 min 30 s count as one hour): N x 8 / 7 to the nearest
// second, halves up.
qint64 reduced(qint64 nightSeconds)
{
    return (nightSeconds * 16 + 7) / 14;
}

// Art. 58 par. 1: marks one for one with the scheduled times, none more than 5 minutes off,
// at most 10 in all. Compared to the minute, the seconds already dropped as for every count.
bool withinTolerance(const QVector<int>& marks, const QVector<SchedulePair>& scheduled)
{
    QVector<int> times;
    for (const SchedulePair& pair : scheduled)
        times << pair.entry << pair.exit;
    if (marks.size() != times.size())
        return false;
    int total = 0;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const int off = std::abs(marks[i] - times[i]);
        if (off > 5)
            return false;
        total += off;
    }
    return total <= 10;
}

// Art. 71: over 6 hours a break of at least an hour, over 4 up to 6 at least 15 minutes,
// between the first pair and the second. Judged on the clock time worked T, as the rule
// names it, not on the night-reduced TR.
bool shortBreak(const DayWork& work)
{
    int needed = 0;
    if (work.worked > 6 * 60)
        needed = 60;
    else if (work.worked > 4 * 60)
        needed = 15;
    else
        return false;
    return work.pairs.size() < 2 || work.pairs[1].entry - work.pairs[0].exit < needed;
}

qint64 sumOf(const QVector<SchedulePair>& pairs)
{
    qint64 minutes = 0;
    for (const SchedulePair& pair : pairs)
        minutes += pair.exit - pair.entry;
    return minutes * SecondsPerMinute;
}

} // namespace

namespace Apuracao {

const QStringList FlagOrder{QStringLiteral("sem hora"),   QStringLiteral("ímpar"),
                            QStringLiteral("falta"),      QStringLiteral("intervalo"),
                            QStringLiteral("extra > 2h"), QStringLiteral("interjornada")};

QString kindText(DayKind kind)
{
    switch (kind) {
    case DayKind::Normal:
        return QStringLiteral("normal");
    case DayKind::Descanso:
        return QStringLiteral("descanso");
    case DayKind::Feriado:
        return QStringLiteral("feriado");
    }
    return {};
}

QDate firstDateNeeded(const QDate& first, const QVector<BankSwitch>& bankSwitches)
{
    const QDate before = first.addDays(-1);
    const QDate start = HourBank::runStart(first, bankSwitches);
    return start.isValid() && start < before ? start : before;
}

ApuracaoResult compute(const ApuracaoInput& input, const QDate& first, const QDate& last)
{
    ApuracaoResult result;
    if (!first.isValid() || !last.isValid() || last < first)
        return result;

    const QHash<QDate, DayMarks> marks = byDate(input.marks);
    QHash<QDate, QString> holidays;
    for (const Holiday& holiday : input.holidays) {
        QString& description = holidays[holiday.date];
        description +=
            (description.isEmpty() ? QString() : QStringLiteral(" / ")) + holiday.description;
    }
    QHash<QDate, qint64> moved;
    for (const BankMovement& movement : input.movements)
        moved[movement.date] += movement.minutes * SecondsPerMinute;

    // Dates before the period are computed only for the bank's balance they carry in.
    const QDate bankStart = HourBank::runStart(first, input.bankSwitches);
    const QDate from = bankStart.isValid() && bankStart < first ? bankStart : first;

    // The exit of the previous date's last pair, -1 when it had none.
    const auto lastExit = [](const DayWork& work) {
        return work.pairs.isEmpty() ? -1 : work.pairs.last().exit;
    };
    int previousExit = lastExit(workOf(marks.value(from.addDays(-1))));
    std::optional<qint64> balance;
    ApuracaoTotals& totals = result.totals;

    for (QDate date = from; date <= last; date = date.addDays(1)) {
        const DayWork work = workOf(marks.value(date));
        ApuracaoDay day;
        day.date = date;
        const WorkSchedule* schedule = Schedules::inForce(date, input.assignments, input.schedules);
        const QVector<SchedulePair> scheduled =
            schedule ? schedule->pairsOn(date) : QVector<SchedulePair>();
        if (holidays.contains(date)) {
            day.kind = DayKind::Feriado;
            day.holiday = holidays.value(date);
        } else {
            day.kind = scheduled.isEmpty() ? DayKind::Descanso : DayKind::Normal;
        }

        day.worked = work.worked * SecondsPerMinute;
        day.night = work.night * SecondsPerMinute;
        day.nightReduced = reduced(day.night);
        day.workedReduced = day.worked - day.night + day.nightReduced;

        bool absent = false;
        if (day.kind == DayKind::Normal) {
            day.expected = sumOf(scheduled);
            absent = work.marks.isEmpty();
            const qint64 balanceOfDay =
                withinTolerance(work.marks, scheduled) ? 0 : day.workedReduced - day.expected;
            day.extra50 = std::max<qint64>(balanceOfDay, 0);
            day.missing = std::max<qint64>(-balanceOfDay, 0);
        } else {
            // Rest days and holidays expect nothing, so no absence is possible there.
            day.extra100 = day.workedReduced;
        }

        // Art. 66: 11 hours between the previous date's last pair and this date's first. A
        // mark left out of the pairs starts no workday, so it is not looked at.
        const bool shortRest = previousExit >= 0 && !work.pairs.isEmpty() &&
                               MinutesPerDay - previousExit + work.pairs.first().entry < 11 * 60;
        const bool flagged[] = {work.withoutTime > 0,   work.odd, absent, shortBreak(work),
                                day.extra50 > 2 * 3600, shortRest};
        for (int i = 0; i < FlagOrder.size(); ++i) {
            if (flagged[i])
                day.flags << FlagOrder[i];
        }
        previousExit = lastExit(work);

        const QDate runStart = HourBank::runStart(date, input.bankSwitches);
        if (!runStart.isValid()) {
            balance.reset(); // extras are paid and missing deducted instead
        } else {
            if (!balance || runStart == date)
                balance = 0;
            *balance += day.extra50 + day.extra100 - day.missing + moved.value(date);
        }
        day.bankBalance = balance;

        if (date < first)
            continue;
        totals.expected += day.expected;
        totals.worked += day.worked;
        totals.night += day.night;
        totals.nightReduced += day.nightReduced;
        totals.workedReduced += day.workedReduced;
        totals.extra50 += day.extra50;
        totals.extra100 += day.extra100;
        totals.missing += day.missing;
        totals.bankBalance = day.bankBalance;
        result.days << day;
    }
    return result;
}

} // namespace Apuracao
