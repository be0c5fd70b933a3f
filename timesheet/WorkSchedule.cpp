/*
 * Implements weekday lookup for a WorkSchedule and the Schedules helpers, with times as minutes
 * since midnight throughout. validate() checks the code, then each weekday's pairs through
 * pairsProblem(), and prefixes the first problem with the capitalized weekday name. inForce()
 * picks the assignment in force on a date and resolves its code against the schedules given.
 */
#include "timesheet/WorkSchedule.h"

namespace {

// A shared empty list, so pairsOn() can return a reference even for an invalid date.
const QVector<SchedulePair> NoPairs;

// Uppercases only the first character: "sábado" gives "Sábado".
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

const QVector<SchedulePair>& WorkSchedule::pairsOn(const QDate& date) const
{
    const int weekday = date.dayOfWeek(); // 1 Monday ... 7 Sunday, 0 for an invalid date
    return weekday >= 1 && weekday <= 7 ? days[weekday - 1] : NoPairs;
}

namespace Schedules {

QString weekdayName(int index)
{
    static const char* const names[] = {"segunda-feira", "terça-feira", "quarta-feira",
                                        "quinta-feira",  "sexta-feira", "sábado",
                                        "domingo"};
    return index >= 0 && index < 7 ? QString::fromUtf8(names[index]) : QString();
}

QString clockText(int minutes)
{
    // 485 gives "08:05". Nothing wraps at 24 hours, so 1500 gives "25:00".
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString pairsProblem(const QVector<SchedulePair>& pairs)
{
    // Checked first, so a day with three pairs reports only the count.
    if (pairs.size() > WorkSchedule::MaxPairsPerDay)
        return QStringLiteral("no máximo dois pares de entrada e saída por dia.");
    for (const SchedulePair& pair : pairs) {
        // The range is checked before the order checks, so the messages below only ever format
        // times inside a day.
        if (pair.entry < 0 || pair.entry >= 24 * 60 || pair.exit < 0 || pair.exit >= 24 * 60)
            return QStringLiteral("as horas vão de 00:00 a 23:59.");
        if (pair.exit == pair.entry)
            return QStringLiteral("a saída %1 é igual à entrada.").arg(clockText(pair.exit));
        if (pair.exit < pair.entry)
            return QStringLiteral("a saída %1 vem antes da entrada %2; horários que atravessam a "
                                  "meia-noite não são aceitos nesta versão.")
                .arg(clockText(pair.exit), clockText(pair.entry));
    }
    // The tolerance compares the day's marks in order with these times, so they must run in
    // order too; a second pair that touches the first is one pair.
    if (pairs.size() == 2 && pairs[1].entry <= pairs[0].exit)
        return QStringLiteral("o segundo par começa às %1, e deve começar depois da saída do "
                              "primeiro (%2).")
            .arg(clockText(pairs[1].entry), clockText(pairs[0].exit));
    return {};
}

QString validate(const WorkSchedule& schedule)
{
    if (schedule.code.trimmed().isEmpty())
        return QStringLiteral("Informe o código do horário.");
    // Counted as the server counts characters: a character outside the BMP is one.
    if (schedule.code.toUcs4().size() > WorkSchedule::MaxCodeLength)
        return QStringLiteral("O código do horário tem mais de %1 caracteres.")
            .arg(WorkSchedule::MaxCodeLength);
    // Weekdays are checked Monday first, and only the first problem found is reported.
    for (int day = 0; day < 7; ++day) {
        const QString problem = pairsProblem(schedule.days[day]);
        if (!problem.isEmpty())
            return capitalized(weekdayName(day)) + QStringLiteral(": ") + problem;
    }
    return {};
}

const WorkSchedule* inForce(const QDate& date, const QVector<ScheduleAssignment>& history,
                            const QVector<WorkSchedule>& schedules)
{
    const ScheduleAssignment* latest = nullptr;
    // Assignments after the date are skipped, and the history need not be sorted. The >= lets the
    // later of two entries with the same date replace the earlier one.
    for (const ScheduleAssignment& assignment : history) {
        // Two assignments from one date: the one given later stands.
        if (assignment.from <= date && (!latest || assignment.from >= latest->from))
            latest = &assignment;
    }
    if (!latest)
        return nullptr;
    // The first schedule with a matching code. The pointer refers into schedules and holds only
    // while that vector is unchanged.
    for (const WorkSchedule& schedule : schedules) {
        if (schedule.code == latest->scheduleCode)
            return &schedule;
    }
    return nullptr;
}

} // namespace Schedules
