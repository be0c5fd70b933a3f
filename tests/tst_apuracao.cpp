// The payroll clerk's numbers without a server: a date's marks against its schedule, night
// hours, tolerance, flags, rest days and holidays, schedule changes, the hour bank, national
// holidays, the CSV of "ponto-admin apurar" and the values of ponto-admin's options.
// build/tests/tst_apuracao, no MariaDB needed.
#include "timesheet/AdminArguments.h"
#include "timesheet/Apuracao.h"
#include "timesheet/ApuracaoCsv.h"
#include "timesheet/Holidays.h"
#include "timesheet/HourBank.h"
#include "timesheet/WorkSchedule.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Weeks of March and April 2026: 2 March is a Monday.
const QDate Monday(2026, 3, 2), Friday(2026, 3, 6), Saturday(2026, 3, 7), Sunday(2026, 3, 8);
// A Tuesday, so without the holiday it would expect the commercial 8 h; the holiday rows show a
// holiday on a working weekday expecting nothing and paying every hour at 100 %.
const QDate Tiradentes(2026, 4, 21); // a Tuesday

using Marks = QVector<ClockMark>;

// Converts an "HH:mm" text to minutes since midnight: "17:48" is 64 080 000 ms, divided by 60000
// gives 1068. QTime accepts hours only up to 23, so "24:00" cannot be built here and the "24:00"
// row builds its pair directly.
int minutesOf(const char* clock)
{
    return QTime::fromString(QString::fromLatin1(clock), QStringLiteral("HH:mm"))
               .msecsSinceStartOfDay() /
           60000;
}

// Builds one day's schedule from clock texts, each pair as entry and exit minutes: {{"08:00",
// "12:00"}} gives {480, 720}.
QVector<SchedulePair> pairs(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QVector<SchedulePair> result;
    for (const auto& [entry, exit] : list)
        result << SchedulePair{minutesOf(entry), minutesOf(exit)};
    return result;
}

// Monday to Friday 08:00-12:00 and 13:00-17:00 (8 h), Saturday 08:00-12:00, Sunday off.
WorkSchedule commercial()
{
    // Code, name and empty days. Index 0 is Monday and index 6 is Sunday, as the validation
    // messages for those indexes name them; index 6 is never filled, so Sunday has no pairs and is
    // a rest day.
    WorkSchedule schedule{"COM", "Comercial", {}};
    for (int day = 0; day < 5; ++day)
        schedule.days[day] = pairs({{"08:00", "12:00"}, {"13:00", "17:00"}});
    // Saturday's single pair is why Saturday rows expect 4 h instead of 8 h.
    schedule.days[5] = pairs({{"08:00", "12:00"}});
    return schedule;
}

// Monday to Friday 13:00-17:00.
WorkSchedule afternoons()
{
    // Saturday and Sunday stay empty, so a date assigned to this schedule on a weekend becomes a
    // rest day, as the period rows that switch schedules show.
    WorkSchedule schedule{"TARDE", "Meio período à tarde", {}};
    for (int day = 0; day < 5; ++day)
        schedule.days[day] = pairs({{"13:00", "17:00"}});
    return schedule;
}

// One employee on the commercial schedule since 2026, and two holidays.
ApuracaoInput company(const Marks& marks = {})
{
    ApuracaoInput input;
    input.marks = marks;
    // Both schedules are always present; which one applies on a date comes only from the
    // assignments, so period rows switch to "TARDE" by replacing the assignments alone.
    input.schedules = {commercial(), afternoons()};
    // Starts on 1 January 2026, so any earlier date has no schedule and is computed as a rest day,
    // as the 2025-12-29 row shows.
    input.assignments = {{QDate(2026, 1, 1), "COM"}};
    input.holidays = {{QDate(2026, 4, 3), "Sexta-feira Santa"}, {Tiradentes, "Tiradentes"}};
    return input;
}

// A date's punches; nullptr is a punch without a time.
Marks on(const QDate& date, std::initializer_list<const char*> times)
{
    Marks marks;
    // A null pointer becomes a null QString; the rows show such a punch flagged "sem hora" and
    // never paired with a timed mark.
    for (const char* time : times)
        marks << ClockMark{date, time ? QString::fromLatin1(time) : QString()};
    return marks;
}

// Friday on time with a punch without a time and a fifth one, Saturday at night and short,
// Sunday at night; the bank on from Saturday with 30 h granted on Sunday.
ApuracaoInput smallPeriod()
{
    // Friday: the untimed punch is flagged and 18:00 stays unpaired, so 8 h worked against 8 h.
    // Saturday: 2 h, one of them at night, against 4 h. Sunday: a rest day worked 21:00-23:30.
    ApuracaoInput input =
        company(on(Friday, {nullptr, "08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00"}) +
                on(Saturday, {"04:00:00", "06:00:00"}) + on(Sunday, {"21:00:00", "23:30:00"}));
    // The bank starts on Saturday, so Friday has no balance and its saldo_banco cell in the CSV is
    // empty.
    input.bankSwitches = {{Saturday, true}};
    // 30 h given in minutes. Saturday ends at -1:51:26 (4:00 expected minus 2:08:34 reduced);
    // Sunday adds 2:42:51 and 30:00, giving the 30:51:25 that totals and the CSV expect.
    input.movements = {{Sunday, 30 * 60, "Crédito de horas"}};
    return input;
}

// Signed H:MM:SS with hours not wrapped at 24, built from the magnitude so the sign appears once:
// -3659 gives "-1:00:59" and 111085 gives "30:51:25".
QString hms(qint64 seconds)
{
    const qint64 magnitude = std::abs(seconds);
    return QString::asprintf("%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "", magnitude / 3600,
                             magnitude / 60 % 60, magnitude % 60);
}

// A day as one line: its kind, the durations that are not zero, the bank's balance when on,
// and the flags.
QString describe(const ApuracaoDay& day)
{
    // The line starts with the kind's text; the rows show "normal", "descanso" and "feriado".
    QStringList parts{Apuracao::kindText(day.kind)};
    // A fixed label order keeps each expected string stable: P expected, T worked, N night, NR
    // night reduced, TR worked with the reduction, e50 and e100 overtime, falt missing.
    const std::pair<const char*, qint64> values[] = {
        {"P", day.expected},      {"T", day.worked},         {"N", day.night},
        {"NR", day.nightReduced}, {"TR", day.workedReduced}, {"e50", day.extra50},
        {"e100", day.extra100},   {"falt", day.missing}};
    for (const auto& [name, seconds] : values) {
        // Zero durations are skipped, so a rest day without marks reads only "descanso" and a day
        // without night work has no N or NR.
        if (seconds != 0)
            parts << QString::fromLatin1(name) + u'=' + hms(seconds);
    }
    // Printed only when the optional holds a value, that is on dates with the bank on; a balance
    // of zero while on still prints as "banco=0:00:00".
    if (day.bankBalance)
        parts << "banco=" + hms(*day.bankBalance);
    // Flags come after "| ", joined by '|' in the order the result gives them, which the "flags in
    // their order" row pins down.
    if (!day.flags.isEmpty())
        parts << "| " + day.flags.join(u'|');
    return parts.join(u' ');
}

// One line per computed date, prefixed with its ISO date, for comparing whole periods at once.
QStringList describe(const ApuracaoResult& result)
{
    QStringList lines;
    for (const ApuracaoDay& day : result.days)
        lines << day.date.toString(Qt::ISODate) + u' ' + describe(day);
    return lines;
}

// Writes "-" for dates with the bank off, so it can be told apart from an "on" balance of 0:00:00.
QStringList bankColumn(const ApuracaoResult& result)
{
    QStringList lines;
    for (const ApuracaoDay& day : result.days)
        lines << day.date.toString(Qt::ISODate) + u' ' +
                     (day.bankBalance ? hms(*day.bankBalance) : QStringLiteral("-"));
    return lines;
}

} // namespace

// Each data function fills QTest columns and rows; the slot of the same name fetches one row at a
// time and compares with QTEST against the column of the expected text.
class TestApuracao : public QObject
{
    Q_OBJECT

private slots:
    // One date of the commercial schedule's employee: Monday expects 8 h, Saturday 4 h,
    // Sunday is a rest day.
    void day_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<Marks>("marks");
        QTest::addColumn<QString>("day");

        // Pairs are formed from every mark, an odd last one left out.
        QTest::newRow("1 mark") << Monday << on(Monday, {"08:00:00"})
                                << "normal P=8:00:00 falt=8:00:00 | ímpar";
        // One pair 08:00-12:00 gives 4 h and missing 8 h - 4 h = 4 h. The single pair is exactly 4
        // h, so no "intervalo" flag (compare the 4 h 01 row).
        QTest::newRow("2 marks") << Monday << on(Monday, {"08:00:00", "12:00:00"})
                                 << "normal P=8:00:00 T=4:00:00 TR=4:00:00 falt=4:00:00";
        // 13:00 has no partner, so it adds no time and only raises "ímpar"; the line equals the
        // two-mark row plus the flag.
        QTest::newRow("3 marks") << Monday << on(Monday, {"08:00:00", "12:00:00", "13:00:00"})
                                 << "normal P=8:00:00 T=4:00:00 TR=4:00:00 falt=4:00:00 | ímpar";
        QTest::newRow("4 marks") << Monday
                                 << on(Monday, {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                                 << "normal P=8:00:00 T=8:00:00 TR=8:00:00";
        // The fifth mark 18:00 is dropped as odd, so the hour after 17:00 adds nothing; the
        // sixth-mark row shows the same hour counted once it has a partner.
        QTest::newRow("5 marks") << Monday
                                 << on(Monday,
                                       {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00"})
                                 << "normal P=8:00:00 T=8:00:00 TR=8:00:00 | ímpar";
        // The third pair 18:00-19:00 adds 1 h over the 8 h expected; on a weekday it counts at 50
        // %.
        QTest::newRow("6 marks: the third pair counts")
            << Monday
            << on(Monday, {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00", "19:00:00"})
            << "normal P=8:00:00 T=9:00:00 TR=9:00:00 e50=1:00:00";
        // With seven marks the 20:00 mark is again the odd one out, so time and overtime equal the
        // six-mark row.
        QTest::newRow("7 marks") << Monday
                                 << on(Monday, {"08:00:00", "12:00:00", "13:00:00", "17:00:00",
                                                "18:00:00", "19:00:00", "20:00:00"})
                                 << "normal P=8:00:00 T=9:00:00 TR=9:00:00 e50=1:00:00 | ímpar";
        // Marks are sorted before pairing: 13, 08, 17, 12 pair as 08-12 and 13-17, the same result
        // as the four-mark row.
        QTest::newRow("marks given out of order")
            << Monday << on(Monday, {"13:00:00", "08:00:00", "17:00:00", "12:00:00"})
            << "normal P=8:00:00 T=8:00:00 TR=8:00:00";
        // Seconds are cut off, so 08:00:59 counts as 08:00 and the pair is exactly 4 h; on a
        // Sunday all of it is at 100 %.
        QTest::newRow("seconds dropped from an entry")
            << Sunday << on(Sunday, {"08:00:59", "12:00:00"})
            << "descanso T=4:00:00 TR=4:00:00 e100=4:00:00";
        // The exit 12:00:59 counts as 12:00, so the pair is 4 h and not just over it, which would
        // raise "intervalo".
        QTest::newRow("seconds dropped from an exit")
            << Sunday << on(Sunday, {"08:00:00", "12:00:59"})
            << "descanso T=4:00:00 TR=4:00:00 e100=4:00:00";

        // Punches without a time.
        QTest::newRow("without a time beside four marks")
            << Monday << on(Monday, {nullptr, "08:00:00", "12:00:00", "13:00:00", "17:00:00"})
            << "normal P=8:00:00 T=8:00:00 TR=8:00:00 | sem hora";
        // With only untimed punches there is nothing to pair, so the day is an absence ("falta")
        // besides "sem hora", with the whole 8 h missing.
        QTest::newRow("only without a time is an absence")
            << Monday << on(Monday, {nullptr, nullptr})
            << "normal P=8:00:00 falt=8:00:00 | sem hora|falta";
        // An empty mark list gives the same absence without the "sem hora" flag.
        QTest::newRow("no marks") << Monday << Marks() << "normal P=8:00:00 falt=8:00:00 | falta";
        // Saturday's absence is only its 4 h single pair.
        QTest::newRow("no marks on Saturday")
            << Saturday << Marks() << "normal P=4:00:00 falt=4:00:00 | falta";

        // Night hours: [00:00, 05:00) and [22:00, 24:00), 52 min 30 s counting as an hour.
        QTest::newRow("night 04:00-06:00")
            << Sunday << on(Sunday, {"04:00:00", "06:00:00"})
            << "descanso T=2:00:00 N=1:00:00 NR=1:08:34 TR=2:08:34 e100=2:08:34";
        // Night is 22:00-23:30, 90 min; reduced 5400 × 60 / 52.5 = 6171.4 s, shown 1:42:51. TR =
        // 2:30 - 1:30 + 1:42:51 = 2:42:51. The 04:00-06:00 row above works the same with 1 h of
        // night: 4114 s, 1:08:34.
        QTest::newRow("night 21:00-23:30")
            << Sunday << on(Sunday, {"21:00:00", "23:30:00"})
            << "descanso T=2:30:00 N=1:30:00 NR=1:42:51 TR=2:42:51 e100=2:42:51";
        // Five night hours: 18000 × 60 / 52.5 = 20571.4 s = 5:42:51. A single pair over 4 h
        // without a gap raises "intervalo".
        QTest::newRow("a whole night day 00:00-05:00")
            << Sunday << on(Sunday, {"00:00:00", "05:00:00"})
            << "descanso T=5:00:00 N=5:00:00 NR=5:42:51 TR=5:42:51 e100=5:42:51 | intervalo";
        // 60 + 59 = 119 night minutes, × 60 / 52.5 = exactly 136 min = 2:16:00. The late pair ends
        // at 23:59 because a mark cannot be 24:00.
        QTest::newRow("both ends of the date")
            << Sunday << on(Sunday, {"00:00:00", "01:00:00", "23:00:00", "23:59:00"})
            << "descanso T=1:59:00 N=1:59:00 NR=2:16:00 TR=2:16:00 e100=2:16:00";
        // Both bounds are exclusive of night: 05:00 is past [00:00, 05:00) and the 22:00 exit ends
        // where night starts, so no second is night.
        QTest::newRow("05:00 to 22:00 has no night")
            << Sunday << on(Sunday, {"05:00:00", "22:00:00"})
            << "descanso T=17:00:00 TR=17:00:00 e100=17:00:00 | intervalo";
        // 60 s × 60 / 52.5 = 68.57 s becomes 69, while the next row's 137.14 s becomes 137: the
        // reduced seconds are rounded to the nearest.
        QTest::newRow("one night minute rounds up to 69 s")
            << Sunday << on(Sunday, {"04:59:00", "05:30:00"})
            << "descanso T=0:31:00 N=0:01:00 NR=0:01:09 TR=0:31:09 e100=0:31:09";
        QTest::newRow("two night minutes round down to 137 s")
            << Sunday << on(Sunday, {"04:58:00", "05:00:00"})
            << "descanso T=0:02:00 N=0:02:00 NR=0:02:17 TR=0:02:17 e100=0:02:17";

        // Tolerance: each mark at most 5 minutes off, at most 10 in all.
        QTest::newRow("tolerance: 5 and 5 late")
            << Monday << on(Monday, {"08:05:00", "12:00:00", "13:05:00", "17:00:00"})
            << "normal P=8:00:00 T=7:50:00 TR=7:50:00";
        // 5 min early at entry and 5 late at exit, 10 in all, so the extra 10 min appear in T but
        // produce no e50.
        QTest::newRow("tolerance: 5 and 5 over")
            << Monday << on(Monday, {"07:55:00", "12:00:00", "13:00:00", "17:05:00"})
            << "normal P=8:00:00 T=8:10:00 TR=8:10:00";
        // 6 min is over the per-mark limit, so all 6 min count as missing, not only the minute
        // beyond 5.
        QTest::newRow("tolerance: one mark 6 late")
            << Monday << on(Monday, {"08:06:00", "12:00:00", "13:00:00", "17:00:00"})
            << "normal P=8:00:00 T=7:54:00 TR=7:54:00 falt=0:06:00";
        // 5 + 5 + 1 = 11 minutes over the 10 allowed in all, so all 11 count as missing although
        // each mark alone is within 5.
        QTest::newRow("tolerance: 11 late in all")
            << Monday << on(Monday, {"08:05:00", "12:00:00", "13:05:00", "16:59:00"})
            << "normal P=8:00:00 T=7:49:00 TR=7:49:00 falt=0:11:00";
        // Deviations are summed by size, 5 + 1 + 5 = 11, though the net is only 9 min over; once
        // over the limit, e50 gets the net 9 min.
        QTest::newRow("tolerance: 11 over in all")
            << Monday << on(Monday, {"07:55:00", "12:00:00", "13:01:00", "17:05:00"})
            << "normal P=8:00:00 T=8:09:00 TR=8:09:00 e50=0:09:00";
        // The seconds are dropped before judging, so 08:05:59 is 5 min late and still tolerated.
        QTest::newRow("tolerance: 5 min 59 s late is 5 minutes")
            << Monday << on(Monday, {"08:05:59", "12:00:00", "13:00:00", "17:00:00"})
            << "normal P=8:00:00 T=7:55:00 TR=7:55:00";
        // On Saturday's two-time schedule a 5-minute late entry is tolerated: 3:55 worked, nothing
        // missing.
        QTest::newRow("tolerance of two times: 5 late")
            << Saturday << on(Saturday, {"08:05:00", "12:00:00"})
            << "normal P=4:00:00 T=3:55:00 TR=3:55:00";
        // 6 min early is over the limit, so it becomes e50 0:06; the pair 07:54-12:00 is longer
        // than 4 h and raises "intervalo".
        QTest::newRow("tolerance of two times: 6 early")
            << Saturday << on(Saturday, {"07:54:00", "12:00:00"})
            << "normal P=4:00:00 T=4:06:00 TR=4:06:00 e50=0:06:00 | intervalo";
        // Four marks are paired but five were given, so tolerance is not applied and the 3 min
        // after 17:00 become e50 although they are within 5.
        QTest::newRow("tolerance needs as many marks as times")
            << Monday << on(Monday, {"08:00:00", "12:00:00", "13:00:00", "17:03:00", "17:04:00"})
            << "normal P=8:00:00 T=8:03:00 TR=8:03:00 e50=0:03:00 | ímpar";
        // Two marks on a four-time day: the 5 min after 12:00 are not absorbed, so missing is 8:00
        // - 4:05 = 3:55, and the 4 h 05 pair raises "intervalo".
        QTest::newRow("no tolerance for two marks on a four-time day")
            << Monday << on(Monday, {"08:00:00", "12:05:00"})
            << "normal P=8:00:00 T=4:05:00 TR=4:05:00 falt=3:55:00 | intervalo";

        // Rest days, holidays and dates before any schedule expect nothing.
        QTest::newRow("Sunday worked") << Sunday << on(Sunday, {"08:00:00", "12:00:00"})
                                       << "descanso T=4:00:00 TR=4:00:00 e100=4:00:00";
        // A rest day without marks expects nothing, so it has no "falta" flag and no missing time.
        QTest::newRow("Sunday without marks") << Sunday << Marks() << "descanso";
        // A holiday on a working Tuesday: kind "feriado", no expected time, all 8 h at 100 %.
        QTest::newRow("holiday worked")
            << Tiradentes << on(Tiradentes, {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
            << "feriado T=8:00:00 TR=8:00:00 e100=8:00:00";
        // Like the rest day, a holiday without marks is no absence.
        QTest::newRow("holiday without marks") << Tiradentes << Marks() << "feriado";
        // Good Friday comes from company()'s holiday list; its 22:00-23:00 hour is night, reduced
        // to 1:08:34 and paid wholly at 100 %.
        QTest::newRow("Good Friday worked at night")
            << QDate(2026, 4, 3) << on(QDate(2026, 4, 3), {"22:00:00", "23:00:00"})
            << "feriado T=1:00:00 N=1:00:00 NR=1:08:34 TR=1:08:34 e100=1:08:34";
        // Three days before the first assignment there is no schedule, so the date is a rest day
        // and its 4 h count at 100 %.
        QTest::newRow("a Monday before the first schedule")
            << QDate(2025, 12, 29) << on(QDate(2025, 12, 29), {"08:00:00", "12:00:00"})
            << "descanso T=4:00:00 TR=4:00:00 e100=4:00:00";

        // Breaks (art. 71) between the first pair and the second.
        QTest::newRow("break: one pair over 6 h")
            << Monday << on(Monday, {"08:00:00", "14:30:00"})
            << "normal P=8:00:00 T=6:30:00 TR=6:30:00 falt=1:30:00 | intervalo";
        // 08-12 and 12:30-17 give 8:30 worked; a 30-minute break on a day over 6 h is flagged, as
        // is the 59-minute one in the next row. The 30 min over 8 h go to e50.
        QTest::newRow("break: 30 min over 6 h")
            << Monday << on(Monday, {"08:00:00", "12:00:00", "12:30:00", "17:00:00"})
            << "normal P=8:00:00 T=8:30:00 TR=8:30:00 e50=0:30:00 | intervalo";
        // The 59-minute gap is still flagged, but 12:59 is only one minute off schedule, within
        // tolerance, so the extra minute gives no e50.
        QTest::newRow("break: 59 min, tolerated minute")
            << Monday << on(Monday, {"08:00:00", "12:00:00", "12:59:00", "17:00:00"})
            << "normal P=8:00:00 T=8:01:00 TR=8:01:00 | intervalo";
        // Worked exactly 6 h: a 10-minute gap is flagged, while the next row's 15 minutes is
        // accepted.
        QTest::newRow("break: 10 min at exactly 6 h")
            << Sunday << on(Sunday, {"08:00:00", "11:00:00", "11:10:00", "14:10:00"})
            << "descanso T=6:00:00 TR=6:00:00 e100=6:00:00 | intervalo";
        QTest::newRow("break: 15 min at exactly 6 h")
            << Sunday << on(Sunday, {"08:00:00", "11:00:00", "11:15:00", "14:15:00"})
            << "descanso T=6:00:00 TR=6:00:00 e100=6:00:00";
        // One minute over 6 h with the same 15-minute gap is flagged, so beyond 6 h a longer break
        // is required.
        QTest::newRow("break: 15 min at 6 h 01")
            << Sunday << on(Sunday, {"08:00:00", "11:00:00", "11:15:00", "14:16:00"})
            << "descanso T=6:01:00 TR=6:01:00 e100=6:01:00 | intervalo";
        // A single pair of exactly 4 h needs no break; the next row's 4 h 01 raises the flag.
        QTest::newRow("break: one pair of exactly 4 h")
            << Sunday << on(Sunday, {"08:00:00", "12:00:00"})
            << "descanso T=4:00:00 TR=4:00:00 e100=4:00:00";
        QTest::newRow("break: one pair of 4 h 01")
            << Sunday << on(Sunday, {"08:00:00", "12:01:00"})
            << "descanso T=4:01:00 TR=4:01:00 e100=4:01:00 | intervalo";
        // The first gap 11:00-12:00 is an hour; the 5-minute gap at 14:00-14:05 is not judged
        // although the day totals 6:55.
        QTest::newRow("break: only the first gap is judged")
            << Sunday
            << on(Sunday, {"08:00:00", "11:00:00", "12:00:00", "14:00:00", "14:05:00", "16:00:00"})
            << "descanso T=6:55:00 TR=6:55:00 e100=6:55:00";
        // Clock time is 3:00 + 2:30 = 5:30, not over 6 h, so the 20-minute gap is enough although
        // TR is 6:10. Night 3:00 + 1:40 = 280 min, × 60 / 52.5 = 320 min = 5:20.
        QTest::newRow("break judged on clock time, not reduced")
            << Sunday << on(Sunday, {"00:00:00", "03:00:00", "03:20:00", "05:50:00"})
            << "descanso T=5:30:00 N=4:40:00 NR=5:20:00 TR=6:10:00 e100=6:10:00";

        // Overtime over 2 h on a working day.
        QTest::newRow("extra of exactly 2 h")
            << Monday << on(Monday, {"07:00:00", "12:00:00", "13:00:00", "18:00:00"})
            << "normal P=8:00:00 T=10:00:00 TR=10:00:00 e50=2:00:00";
        // 2 h 01 of 50 % overtime raises "extra > 2h"; the row above with exactly 2 h does not.
        QTest::newRow("extra of 2 h 01")
            << Monday << on(Monday, {"07:00:00", "12:00:00", "13:00:00", "18:01:00"})
            << "normal P=8:00:00 T=10:01:00 TR=10:01:00 e50=2:01:00 | extra > 2h";
        // Sunday's 10:01 is all at 100 % and is not flagged: only e50 is measured against the
        // 2-hour limit.
        QTest::newRow("extra at 100 % is not flagged")
            << Sunday << on(Sunday, {"07:00:00", "12:00:00", "13:00:00", "18:01:00"})
            << "descanso T=10:01:00 TR=10:01:00 e100=10:01:00";
        // Overtime uses reduced time: 1:45 of night becomes 105 × 60 / 52.5 = 120 min, so TR is
        // 10:00 and e50 exactly 2:00, which is not flagged.
        QTest::newRow("night hours count in the extra")
            << Monday
            << on(Monday, {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "22:00:00", "23:45:00"})
            << "normal P=8:00:00 T=9:45:00 N=1:45:00 NR=2:00:00 TR=10:00:00 e50=2:00:00";

        // The timed marks sort to 06, 19, 20: the pair 06-19 gives 13 h and e50 13 - 8 = 5 h,
        // 20:00 is odd. The four flags must come in this order.
        QTest::newRow("flags in their order")
            << Monday << on(Monday, {"20:00:00", nullptr, "19:00:00", "06:00:00"})
            << "normal P=8:00:00 T=13:00:00 TR=13:00:00 e50=5:00:00 | sem hora|ímpar|intervalo|"
               "extra > 2h";
    }

    // Computes a period of one date; the result must hold exactly one row, and for that date.
    void day()
    {
        QFETCH(QDate, date);
        QFETCH(Marks, marks);
        // company() adds the two holidays and the COM assignment from 1 January 2026 to the row's
        // marks.
        const ApuracaoResult result = Apuracao::compute(company(marks), date, date);
        QCOMPARE(result.days.size(), 1);
        QCOMPARE(result.days[0].date, date);
        QTEST(describe(result.days[0]), "day");
    }

    // Several dates: every date gets a row, the rest between two workdays (art. 66) looks at
    // the date before, schedules change on their date.
    void period_data()
    {
        QTest::addColumn<Marks>("marks");
        QTest::addColumn<QVector<ScheduleAssignment>>("assignments");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("days");

        // COM from 1 January 2026 for every date the rows use.
        const QVector<ScheduleAssignment> always{{QDate(2026, 1, 1), "COM"}};
        const QDate march31(2026, 3, 31), april1(2026, 4, 1), april2(2026, 4, 2);
        // The period begins on 1 April, yet 31 March's workday ending 23:00 is still read: 23:00
        // to 08:00 is 9 h, under 11 h, so 1 April is flagged. 17:00 to 04:00 on 2 April is exactly
        // 11 h, not flagged.
        QTest::newRow("rest across a month boundary, the date before the period looked at")
            << on(march31, {"13:00:00", "23:00:00"}) +
                   on(april1, {"08:00:00", "12:00:00", "13:00:00", "17:00:00"}) +
                   on(april2, {"04:00:00", "12:00:00", "13:00:00", "17:00:00"})
            << always << april1 << april2
            << QStringList{"2026-04-01 normal P=8:00:00 T=8:00:00 TR=8:00:00 | interjornada",
                           "2026-04-02 normal P=8:00:00 T=12:00:00 N=1:00:00 NR=1:08:34 "
                           "TR=12:08:34 e50=4:08:34 | extra > 2h"};
        // 22:00 to 08:59 is 10 h 59, one minute under 11 h, so it is flagged; missing 8:00 - 3:01
        // = 4:59, as 59 min late is beyond tolerance.
        QTest::newRow("rest of 10 h 59")
            << on(Monday, {"13:00:00", "22:00:00"}) +
                   on(Monday.addDays(1), {"08:59:00", "12:00:00"})
            << always << Monday.addDays(1) << Monday.addDays(1)
            << QStringList{"2026-03-03 normal P=8:00:00 T=3:01:00 TR=3:01:00 falt=4:59:00 | "
                           "interjornada"};
        // Lone marks start or end no workday: 1 April's 06:00 is 7 h after 23:00 and 2 April's
        // 07:00 8 h after 23:00, yet neither is flagged; 2 April counts as "ímpar", not "falta".
        QTest::newRow("a lone mark starts no workday")
            << on(march31, {"23:00:00"}) +
                   on(april1, {"06:00:00", "12:00:00", "13:00:00", "23:00:00"}) +
                   on(april2, {"07:00:00"})
            << always << april1 << april2
            << QStringList{"2026-04-01 normal P=8:00:00 T=16:00:00 N=1:00:00 NR=1:08:34 "
                           "TR=16:08:34 e50=8:08:34 | extra > 2h",
                           "2026-04-02 normal P=8:00:00 falt=8:00:00 | ímpar"};
        // The assignments are given newest first, so the schedule is chosen by date, not list
        // order; from Wednesday TARDE expects 4 h.
        QTest::newRow("schedule changed on Wednesday")
            << on(Monday, {"13:00:00", "17:00:00"}) +
                   on(Monday.addDays(1), {"13:00:00", "17:00:00"}) +
                   on(Monday.addDays(2), {"13:00:00", "17:00:00"}) +
                   on(Monday.addDays(3), {"13:00:00", "17:00:00"})
            << QVector<ScheduleAssignment>{{QDate(2026, 3, 4), "TARDE"}, {QDate(2026, 1, 1), "COM"}}
            << Monday << Monday.addDays(3)
            << QStringList{"2026-03-02 normal P=8:00:00 T=4:00:00 TR=4:00:00 falt=4:00:00",
                           "2026-03-03 normal P=8:00:00 T=4:00:00 TR=4:00:00 falt=4:00:00",
                           "2026-03-04 normal P=4:00:00 T=4:00:00 TR=4:00:00",
                           "2026-03-05 normal P=4:00:00 T=4:00:00 TR=4:00:00"};
        // From Saturday TARDE applies and has no Saturday pairs, so the day is a rest day without
        // an absence.
        QTest::newRow("schedule changed before Saturday, the new one has none")
            << Marks()
            << QVector<ScheduleAssignment>{{QDate(2026, 1, 1), "COM"}, {Saturday, "TARDE"}}
            << QDate(2026, 3, 6) << Saturday
            << QStringList{"2026-03-06 normal P=8:00:00 falt=8:00:00 | falta",
                           "2026-03-07 descanso"};
        // An assignment to a code absent from the schedules still replaces COM from that date:
        // Saturday has no schedule and is a rest day, not a COM Saturday.
        QTest::newRow("an assignment to a schedule not given is none")
            << Marks()
            << QVector<ScheduleAssignment>{{QDate(2026, 1, 1), "COM"}, {Saturday, "NOITE"}}
            << QDate(2026, 3, 6) << Saturday
            << QStringList{"2026-03-06 normal P=8:00:00 falt=8:00:00 | falta",
                           "2026-03-07 descanso"};
        // Friday to Monday without marks still yields four rows, each by its own schedule day.
        QTest::newRow("every date without marks gets a row")
            << Marks() << always << QDate(2026, 3, 6) << QDate(2026, 3, 9)
            << QStringList{"2026-03-06 normal P=8:00:00 falt=8:00:00 | falta",
                           "2026-03-07 normal P=4:00:00 falt=4:00:00 | falta",
                           "2026-03-08 descanso",
                           "2026-03-09 normal P=8:00:00 falt=8:00:00 | falta"};
        // The Monday-week mark is outside the one-date period and produces neither a row nor a
        // flag on Sunday.
        QTest::newRow("marks outside the period are not shown")
            << on(Sunday, {"08:00:00", "12:00:00"}) + on(Monday.addDays(7), {"08:00:00"}) << always
            << Monday.addDays(6) << Monday.addDays(6)
            << QStringList{"2026-03-08 descanso T=4:00:00 TR=4:00:00 e100=4:00:00"};
        // Sunday.addDays(-7) is 1 March, before Monday 2 March: the result is simply empty.
        QTest::newRow("last before first")
            << Marks() << always << Monday << Sunday.addDays(-7) << QStringList();
    }

    void period()
    {
        QFETCH(Marks, marks);
        QFETCH(QVector<ScheduleAssignment>, assignments);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        ApuracaoInput input = company(marks);
        // Replaces company()'s COM assignment with the row's own list.
        input.assignments = assignments;
        QTEST(describe(Apuracao::compute(input, first, last)), "days");
    }

    // Week of 2 to 6 March: +1 h, -1 h, +2 h, absent (-8 h), +30 min.
    void bank_data()
    {
        QTest::addColumn<QVector<BankSwitch>>("switches");
        QTest::addColumn<QVector<BankMovement>>("movements");
        QTest::addColumn<Marks>("marks");
        QTest::addColumn<QDate>("firstNeeded");
        QTest::addColumn<QStringList>("balances");

        const QDate tuesday = Monday.addDays(1), wednesday = Monday.addDays(2),
                    thursday = Monday.addDays(3), friday = Monday.addDays(4);
        // With no switch before the period, firstDateNeeded is still expected to be the date
        // before the period's first date.
        const QDate beforePeriod = Monday.addDays(-1);
        // Monday 9 h (+1), Tuesday 7 h (-1), Wednesday 10 h (+2), Thursday absent (-8), Friday
        // 8:30 (+0:30).
        const Marks week = on(Monday, {"08:00:00", "12:00:00", "13:00:00", "18:00:00"}) +
                           on(tuesday, {"08:00:00", "12:00:00", "13:00:00", "16:00:00"}) +
                           on(wednesday, {"08:00:00", "12:00:00", "13:00:00", "19:00:00"}) +
                           on(friday, {"08:00:00", "12:00:00", "13:00:00", "17:30:00"});
        QTest::newRow("never on") << QVector<BankSwitch>() << QVector<BankMovement>() << week
                                  << beforePeriod
                                  << QStringList{"2026-03-02 -", "2026-03-03 -", "2026-03-04 -",
                                                 "2026-03-05 -", "2026-03-06 -"};
        // The balance starts with Wednesday's own +2, then 2 - 8 = -6 and -6 + 0:30 = -5:30.
        QTest::newRow("on from Wednesday, that date counting")
            << QVector<BankSwitch>{{wednesday, true}} << QVector<BankMovement>() << week
            << beforePeriod
            << QStringList{"2026-03-02 -", "2026-03-03 -", "2026-03-04 2:00:00",
                           "2026-03-05 -6:00:00", "2026-03-06 -5:30:00"};
        // Movements are in minutes: Thursday -8 + 2 + 3 = -3:00; Friday +0:30 - 1:00 - 0:15 =
        // -3:45.
        QTest::newRow("manual movements")
            << QVector<BankSwitch>{{wednesday, true}}
            << QVector<BankMovement>{{thursday, 3 * 60, "Folga abonada"},
                                     {friday, -60, "Pagamento de saldo"},
                                     {friday, -15, "Ajuste"}}
            << week << beforePeriod
            << QStringList{"2026-03-02 -", "2026-03-03 -", "2026-03-04 2:00:00",
                           "2026-03-05 -3:00:00", "2026-03-06 -3:45:00"};
        // The Tuesday movement falls before the bank is on and changes no balance: the same column
        // as the row without movements.
        QTest::newRow("a movement while off moves nothing")
            << QVector<BankSwitch>{{wednesday, true}}
            << QVector<BankMovement>{{tuesday, 5 * 60, "Antes da ativação"}} << week << beforePeriod
            << QStringList{"2026-03-02 -", "2026-03-03 -", "2026-03-04 2:00:00",
                           "2026-03-05 -6:00:00", "2026-03-06 -5:30:00"};
        // Switches are given out of date order; Wednesday off shows "-", and Thursday's on starts
        // from zero: -8, then -7:30.
        QTest::newRow("off and on again starts over")
            << QVector<BankSwitch>{{thursday, true}, {wednesday, false}, {Monday, true}}
            << QVector<BankMovement>() << week << beforePeriod
            << QStringList{"2026-03-02 1:00:00", "2026-03-03 0:00:00", "2026-03-04 -",
                           "2026-03-05 -8:00:00", "2026-03-06 -7:30:00"};
        // A second "on" while already on does not reset: the running balance continues from
        // Monday's +1.
        QTest::newRow("turned on again while on keeps the balance")
            << QVector<BankSwitch>{{Monday, true}, {tuesday, true}} << QVector<BankMovement>()
            << week << beforePeriod
            << QStringList{"2026-03-02 1:00:00", "2026-03-03 0:00:00", "2026-03-04 2:00:00",
                           "2026-03-05 -6:00:00", "2026-03-06 -5:30:00"};
        // Off then on on Tuesday: the later entry wins, and the balance restarts there at
        // Tuesday's -1, then +1, -7, -6:30.
        QTest::newRow("off and on again on one date starts over there")
            << QVector<BankSwitch>{{Monday, true}, {tuesday, false}, {tuesday, true}}
            << QVector<BankMovement>() << week << beforePeriod
            << QStringList{"2026-03-02 1:00:00", "2026-03-03 -1:00:00", "2026-03-04 1:00:00",
                           "2026-03-05 -7:00:00", "2026-03-06 -6:30:00"};
        // On then off on Tuesday: off wins, so from Tuesday on every date shows "-".
        QTest::newRow("on and off on one date: the later stands")
            << QVector<BankSwitch>{{Monday, true}, {tuesday, true}, {tuesday, false}}
            << QVector<BankMovement>() << week << beforePeriod
            << QStringList{"2026-03-02 1:00:00", "2026-03-03 -", "2026-03-04 -", "2026-03-05 -",
                           "2026-03-06 -"};
        // Off on Friday drops Friday's balance; the earlier dates are unchanged.
        QTest::newRow("off on the last date")
            << QVector<BankSwitch>{{Monday, true}, {friday, false}} << QVector<BankMovement>()
            << week << beforePeriod
            << QStringList{"2026-03-02 1:00:00", "2026-03-03 0:00:00", "2026-03-04 2:00:00",
                           "2026-03-05 -6:00:00", "2026-03-06 -"};
        // Friday 27 February +3 h, Saturday absent -4 h, Sunday nothing: -1 h carried in.
        QTest::newRow("on before the period carries its balance in")
            << QVector<BankSwitch>{{QDate(2026, 2, 27), true}}
            << QVector<BankMovement>{{QDate(2026, 2, 28), 30, "Folga abonada"}}
            << week + on(QDate(2026, 2, 27), {"08:00:00", "12:00:00", "13:00:00", "20:00:00"})
            << QDate(2026, 2, 27)
            << QStringList{"2026-03-02 0:30:00", "2026-03-03 -0:30:00", "2026-03-04 1:30:00",
                           "2026-03-05 -6:30:00", "2026-03-06 -6:00:00"};
        // Off on 28 February and on again on 1 March: the +3 h of 27 February is lost, so only 1
        // March is needed and the column equals the Monday-on row.
        QTest::newRow("turned off and on before the period")
            << QVector<BankSwitch>{{QDate(2026, 2, 27), true},
                                   {QDate(2026, 2, 28), false},
                                   {Sunday.addDays(-7), true}}
            << QVector<BankMovement>()
            << week + on(QDate(2026, 2, 27), {"08:00:00", "12:00:00", "13:00:00", "20:00:00"})
            << Sunday.addDays(-7)
            << QStringList{"2026-03-02 1:00:00", "2026-03-03 0:00:00", "2026-03-04 2:00:00",
                           "2026-03-05 -6:00:00", "2026-03-06 -5:30:00"};
    }

    void bank()
    {
        QFETCH(QVector<BankSwitch>, switches);
        QFETCH(QVector<BankMovement>, movements);
        QFETCH(Marks, marks);
        // The period is fixed to Monday-Friday; only switches, movements and marks vary by row.
        const QDate first = Monday, last = Monday.addDays(4);
        // Checked apart from the balances: the earliest date whose data the row's switches
        // require.
        QTEST(Apuracao::firstDateNeeded(first, switches), "firstNeeded");

        ApuracaoInput input = company(marks);
        input.bankSwitches = switches;
        input.movements = movements;
        const ApuracaoResult result = Apuracao::compute(input, first, last);
        QTEST(bankColumn(result), "balances");
        // The period's bank total must be the last date's balance, not a sum of the daily
        // balances.
        QCOMPARE(result.totals.bankBalance, result.days.last().bankBalance);
    }

    // A holiday's and a rest day's hours enter the bank minute for minute, like a working
    // day's extra.
    void bankTakesExtraAt100()
    {
        // On from Saturday 18 April: absent -4; Sunday 1:30 worked +1:30 gives -2:30; Monday
        // absent -8 gives -10:30; Tiradentes's 4 h gives -6:30.
        ApuracaoInput input = company(on(Tiradentes, {"08:00:00", "12:00:00"}) +
                                      on(Tiradentes.addDays(-2), {"08:00:00", "09:30:00"}));
        input.bankSwitches = {{Tiradentes.addDays(-3), true}};
        QCOMPARE(bankColumn(Apuracao::compute(input, Tiradentes.addDays(-3), Tiradentes)),
                 QStringList({"2026-04-18 -4:00:00", "2026-04-19 -2:30:00", "2026-04-20 -10:30:00",
                              "2026-04-21 -6:30:00"}));
    }

    void totals()
    {
        // smallPeriod()'s three days, traced where it is built.
        const ApuracaoTotals totals = Apuracao::compute(smallPeriod(), Friday, Sunday).totals;
        // Friday's 8 h plus Saturday's 4 h; Sunday expects nothing.
        QCOMPARE(hms(totals.expected), QString("12:00:00"));
        QCOMPARE(hms(totals.worked), QString("12:30:00"));
        QCOMPARE(hms(totals.night), QString("2:30:00"));
        // 4114 + 6171 = 10285 s = 2:51:25, the sum of the daily rounded values; reducing the 9000
        // s total at once would give 10285.7 s.
        QCOMPARE(hms(totals.nightReduced), QString("2:51:25"));
        QCOMPARE(hms(totals.workedReduced), QString("12:51:25"));
        QCOMPARE(hms(totals.extra50), QString("0:00:00"));
        QCOMPARE(hms(totals.extra100), QString("2:42:51"));
        // Only Saturday misses time: 4:00 - 2:08:34 = 1:51:26.
        QCOMPARE(hms(totals.missing), QString("1:51:26"));
        QVERIFY(totals.bankBalance);
        QCOMPARE(hms(*totals.bankBalance), QString("30:51:25"));
    }

    void csv_data()
    {
        QTest::addColumn<ApuracaoCsv::Durations>("durations");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray header = "data;tipo;previsto;trabalhado;noturno;noturno_reduzido;"
                                  "trabalhado_com_reducao;extra50;extra100;faltante;saldo_banco;"
                                  "ocorrencias\n";
        // Zeros are written as 0:00:00, the bank cell is empty while the bank is off, and the
        // flags column holds the flags joined by '|'.
        QTest::newRow("hours") << ApuracaoCsv::Durations::HoursMinutesSeconds
                               << header +
                                      "2026-03-06;normal;8:00:00;8:00:00;0:00:00;0:00:00;8:00:00;"
                                      "0:00:00;0:00:00;0:00:00;;sem hora|\xC3\xADmpar\n"
                                      "2026-03-07;normal;4:00:00;2:00:00;1:00:00;1:08:34;2:08:34;"
                                      "0:00:00;0:00:00;1:51:26;-1:51:26;\n"
                                      "2026-03-08;descanso;0:00:00;2:30:00;1:30:00;1:42:51;"
                                      "2:42:51;0:00:00;2:42:51;0:00:00;30:51:25;\n";
        // The same values as integers: 4114 is 1:08:34, 6686 is 1:51:26 and 111085 is 30:51:25.
        QTest::newRow("seconds") << ApuracaoCsv::Durations::Seconds
                                 << header + "2026-03-06;normal;28800;28800;0;0;28800;0;0;0;;"
                                             "sem hora|\xC3\xADmpar\n"
                                             "2026-03-07;normal;14400;7200;3600;4114;7714;0;0;6686;"
                                             "-6686;\n"
                                             "2026-03-08;descanso;0;9000;5400;6171;9771;0;9771;0;"
                                             "111085;\n";
    }

    void csv()
    {
        QFETCH(ApuracaoCsv::Durations, durations);
        const ApuracaoResult result = Apuracao::compute(smallPeriod(), Friday, Sunday);
        QTEST(ApuracaoCsv::bytes(result.days, durations), "bytes");
    }

    void duration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Hours are not wrapped at a day (31:20:00) and the sign goes before the hours, the same
        // form as the local hms().
        QTest::newRow("five minutes") << qint64(300) << "0:05:00";
        QTest::newRow("past a day") << qint64(31 * 3600 + 20 * 60) << "31:20:00";
        QTest::newRow("negative") << qint64(-(3600 + 59)) << "-1:00:59";
        QTest::newRow("zero") << qint64(0) << "0:00:00";
    }

    void duration()
    {
        QFETCH(qint64, seconds);
        QTEST(ApuracaoCsv::duration(seconds), "text");
    }

    // 2038 has Easter on 25 April, so Good Friday is 23 April, after Tiradentes; 2285 has Easter
    // on 22 March, Good Friday 20 March; in 2000 Good Friday falls on Tiradentes.
    void goodFriday_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("goodFriday");
        QTest::newRow("2019") << 2019 << QDate(2019, 4, 19);
        QTest::newRow("2024") << 2024 << QDate(2024, 3, 29);
        QTest::newRow("2025") << 2025 << QDate(2025, 4, 18);
        QTest::newRow("2026") << 2026 << QDate(2026, 4, 3);
        QTest::newRow("2027") << 2027 << QDate(2027, 3, 26);
        QTest::newRow("2000: on Tiradentes") << 2000 << QDate(2000, 4, 21);
        QTest::newRow("2038: latest Easter, 25 April") << 2038 << QDate(2038, 4, 23);
        QTest::newRow("2285: earliest Easter, 22 March") << 2285 << QDate(2285, 3, 20);
    }

    void goodFriday()
    {
        QFETCH(int, year);
        QFETCH(QDate, goodFriday);
        // Good Friday is always two days before Easter Sunday.
        QCOMPARE(Holidays::easterSunday(year), goodFriday.addDays(2));
        // Good Friday must appear exactly once, even in 2000 when it shares its date with
        // Tiradentes.
        int found = 0;
        for (const Holiday& holiday : Holidays::national(year)) {
            if (holiday.description == "Sexta-feira Santa") {
                QCOMPARE(holiday.date, goodFriday);
                ++found;
            }
        }
        QCOMPARE(found, 1);
    }

    void national_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("holidays");
        // Ten holidays in date order, 2026's Good Friday coming before Tiradentes.
        QTest::newRow("2026") << 2026
                              << QStringList{"2026-01-01 Confraternização Universal",
                                             "2026-04-03 Sexta-feira Santa",
                                             "2026-04-21 Tiradentes",
                                             "2026-05-01 Dia do Trabalho",
                                             "2026-09-07 Independência do Brasil",
                                             "2026-10-12 Nossa Senhora Aparecida",
                                             "2026-11-02 Finados",
                                             "2026-11-15 Proclamação da República",
                                             "2026-11-20 Dia Nacional de Zumbi e da Consciência "
                                             "Negra",
                                             "2026-12-25 Natal"};
        // In 2038 Good Friday follows Tiradentes, so the list is ordered by date, not by a fixed
        // holiday order.
        QTest::newRow("2038: Good Friday after Tiradentes")
            << 2038
            << QStringList{"2038-01-01 Confraternização Universal",
                           "2038-04-21 Tiradentes",
                           "2038-04-23 Sexta-feira Santa",
                           "2038-05-01 Dia do Trabalho",
                           "2038-09-07 Independência do Brasil",
                           "2038-10-12 Nossa Senhora Aparecida",
                           "2038-11-02 Finados",
                           "2038-11-15 Proclamação da República",
                           "2038-11-20 Dia Nacional de Zumbi e da Consciência Negra",
                           "2038-12-25 Natal"};
    }

    void national()
    {
        QFETCH(int, year);
        QStringList got;
        for (const Holiday& holiday : Holidays::national(year))
            got << holiday.date.toString(Qt::ISODate) + u' ' + holiday.description;
        QTEST(got, "holidays");
    }

    void validateSchedule_data()
    {
        QTest::addColumn<WorkSchedule>("schedule");
        QTest::addColumn<QString>("problem");
        // A commercial schedule with one day's pairs replaced, so each row breaks exactly one
        // rule.
        const auto changed = [](int day, const QVector<SchedulePair>& dayPairs) {
            WorkSchedule schedule = commercial();
            schedule.days[day] = dayPairs;
            return schedule;
        };
        QTest::newRow("commercial") << commercial() << QString();
        // Only Monday is filled, and an empty name is accepted: 00:00-23:59 is the widest valid
        // pair.
        QTest::newRow("one pair, rest of the week off")
            << WorkSchedule{"X", "", {pairs({{"00:00", "23:59"}})}} << QString();
        QTest::newRow("crossing midnight")
            << changed(0, pairs({{"22:00", "06:00"}}))
            << "Segunda-feira: a saída 06:00 vem antes da entrada 22:00; horários que atravessam "
               "a meia-noite não são aceitos nesta versão.";
        QTest::newRow("second pair crossing midnight")
            << changed(4, pairs({{"08:00", "12:00"}, {"18:00", "02:00"}}))
            << "Sexta-feira: a saída 02:00 vem antes da entrada 18:00; horários que atravessam a "
               "meia-noite não são aceitos nesta versão.";
        // An exit equal to the entry has its own message, distinct from one before the entry.
        QTest::newRow("exit at the entry") << changed(5, pairs({{"08:00", "08:00"}}))
                                           << "Sábado: a saída 08:00 é igual à entrada.";
        QTest::newRow("three pairs")
            << changed(2, pairs({{"08:00", "10:00"}, {"11:00", "12:00"}, {"13:00", "14:00"}}))
            << "Quarta-feira: no máximo dois pares de entrada e saída por dia.";
        QTest::newRow("pairs out of order")
            << changed(1, pairs({{"13:00", "17:00"}, {"08:00", "12:00"}}))
            << "Terça-feira: o segundo par começa às 08:00, e deve começar depois da saída do "
               "primeiro (17:00).";
        // The second pair must start strictly after the first exit; 12:00 at 12:00 is rejected.
        QTest::newRow("second pair starting at the first's exit")
            << changed(3, pairs({{"08:00", "12:00"}, {"12:00", "17:00"}}))
            << "Quinta-feira: o segundo par começa às 12:00, e deve começar depois da saída do "
               "primeiro (12:00).";
        // 24 × 60 = 1440 is built directly; valid minutes run from 0 to 1439.
        QTest::newRow("24:00") << changed(6, {SchedulePair{22 * 60, 24 * 60}})
                               << "Domingo: as horas vão de 00:00 a 23:59.";
        WorkSchedule longCode = commercial();
        // Thirty two-byte characters are accepted, so the limit counts characters, not UTF-8
        // bytes.
        longCode.code = QString(30, QChar(0x00E7)); // ç
        QTest::newRow("code of 30 characters") << longCode << QString();
        longCode.code += u'A';
        QTest::newRow("code of 31 characters")
            << longCode << "O código do horário tem mais de 30 caracteres.";
        WorkSchedule noCode = commercial();
        // A code of only spaces counts as no code.
        noCode.code = "  ";
        QTest::newRow("no code") << noCode << "Informe o código do horário.";
    }

    void validateSchedule()
    {
        QFETCH(WorkSchedule, schedule);
        QTEST(Schedules::validate(schedule), "problem");
    }

    void parsePairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        const QString form = "use HH:MM-HH:MM, um ou dois pares separados por vírgula (por "
                             "exemplo 08:00-12:00,13:00-17:48).";
        const QString range = "as horas vão de 00:00 a 23:59.";
        // Valid text is compared through clockText, so the expected value is the pairs
        // re-formatted and joined by spaces.
        QTest::newRow("two pairs") << "08:00-12:00,13:00-17:48"
                                   << "08:00-12:00 13:00-17:48";
        QTest::newRow("one pair") << "22:00-23:59"
                                  << "22:00-23:59";
        QTest::newRow("crossing midnight")
            << "22:00-06:00"
            << "Horário \"22:00-06:00\" inválido: a saída 06:00 vem antes da entrada 22:00; "
               "horários que atravessam a meia-noite não são aceitos nesta versão.";
        QTest::newRow("pairs out of order")
            << "13:00-17:00,08:00-12:00"
            << "Horário \"13:00-17:00,08:00-12:00\" inválido: o segundo par começa às 08:00, e "
               "deve começar depois da saída do primeiro (17:00).";
        QTest::newRow("three pairs") << "08:00-09:00,10:00-11:00,12:00-13:00"
                                     << "Horário \"08:00-09:00,10:00-11:00,12:00-13:00\" "
                                        "inválido: no máximo dois pares de entrada e saída por "
                                        "dia.";
        // Hour 24 and minute 60 fail the range check, with a message different from the malformed
        // forms below.
        QTest::newRow("hour 24") << "08:00-24:00"
                                 << "Horário \"08:00-24:00\" inválido: " + range;
        QTest::newRow("minute 60") << "08:60-09:00"
                                   << "Horário \"08:60-09:00\" inválido: " + range;
        // Each malformed text (one-digit hour, trailing comma, empty, wrong separator, spaces,
        // "h", three times) gives the form message; the row name is the text in quotes.
        for (const char* text : {"8:00-12:00", "08:00-12:00,", "", "08:00-12:00;13:00-17:00",
                                 "08:00 - 12:00", "08h00-12h00", "08:00-12:00-13:00"})
            QTest::newRow(QByteArray('"' + QByteArray(text) + '"').constData())
                << QString::fromLatin1(text)
                << QStringLiteral("Horário \"%1\" inválido: %2").arg(text, form);
        // Digits of another script are rejected as malformed, not read as numbers.
        const QString arabicDigits = QString::fromUtf8("٠٨:٠٠-١٢:٠٠");
        QTest::newRow("digits of another script")
            << arabicDigits
            << QStringLiteral("Horário \"%1\" inválido: %2").arg(arabicDigits, form);
    }

    void parsePairs()
    {
        QFETCH(QString, text);
        const AdminArguments::ParsedPairs parsed = AdminArguments::parsePairs(text);
        QStringList got;
        for (const SchedulePair& pair : parsed.pairs)
            got << Schedules::clockText(pair.entry) + u'-' + Schedules::clockText(pair.exit);
        // Either the joined pairs or the error is compared, so one column holds both kinds of
        // expectation.
        QTEST(parsed.error.isEmpty() ? got.join(u' ') : parsed.error, "parsed");
        // An error never comes with parsed pairs.
        QVERIFY(parsed.error.isEmpty() || parsed.pairs.isEmpty());
    }

    void parseHours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("2:30") << "2:30" << 150 << true;
        QTest::newRow("-1:15") << "-1:15" << -75 << true;
        QTest::newRow("-0:30") << "-0:30" << -30 << true;
        QTest::newRow("0:05") << "0:05" << 5 << true;
        QTest::newRow("120:00") << "120:00" << 7200 << true;
        // 9999:59 is the largest accepted value; 10000:00 below is rejected.
        QTest::newRow("9999:59") << "9999:59" << 9999 * 60 + 59 << true;
        // Rejected: one-digit or 60 minutes, a plus sign, double minus, "h", empty, lone sign or
        // minutes, three-digit minutes, surrounding spaces and a comma.
        for (const char* text : {"1:5", "1:60", "+1:00", "--1:00", "1h30", "", "-", ":30", "1:300",
                                 "10000:00", " 1:00", "1:00 ", "1,5"})
            QTest::newRow(QByteArray('"' + QByteArray(text) + '"').constData())
                << QString::fromLatin1(text) << 0 << false;
    }

    void parseHours()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const AdminArguments::ParsedMinutes parsed = AdminArguments::parseHours(text);
        QTEST(parsed.minutes, "minutes");
        // Invalid input yields 0 minutes and a message quoting the text.
        QCOMPARE(parsed.error,
                 valid ? QString()
                       : QStringLiteral("Horas inválidas \"%1\": use [-]H:MM, por exemplo 2:30 "
                                        "ou -1:15.")
                             .arg(text));
    }

    // The bank on from 4 March, off from 10 March.
    void validateMovement_data()
    {
        QTest::addColumn<BankMovement>("movement");
        QTest::addColumn<QString>("problem");
        const QString off = "O banco de horas do funcionário está desativado em %1: lançamentos "
                            "só são aceitos em datas com o banco ativo.";
        // The date the bank was turned on is already accepted.
        QTest::newRow("on its first date")
            << BankMovement{QDate(2026, 3, 4), 90, "Folga"} << QString();
        QTest::newRow("negative") << BankMovement{QDate(2026, 3, 9), -90, "Saldo pago"}
                                  << QString();
        QTest::newRow("before it was on")
            << BankMovement{QDate(2026, 3, 3), 90, "Folga"} << off.arg("03/03/2026");
        // The date of the "off" switch is itself refused; dates appear in the message as
        // dd/MM/yyyy.
        QTest::newRow("on the date it was turned off")
            << BankMovement{QDate(2026, 3, 10), 90, "Folga"} << off.arg("10/03/2026");
        QTest::newRow("zero") << BankMovement{QDate(2026, 3, 5), 0, "Folga"}
                              << "Informe horas diferentes de zero para o lançamento.";
        QTest::newRow("no reason")
            << BankMovement{QDate(2026, 3, 5), 30, " "} << "Informe o motivo do lançamento.";
        // 150 two-byte characters are accepted, so the reason's limit counts characters.
        QTest::newRow("reason of 150 characters")
            << BankMovement{QDate(2026, 3, 5), 30, QString(150, QChar(0x00E3))} << QString();
        QTest::newRow("reason of 151 characters")
            << BankMovement{QDate(2026, 3, 5), 30, QString(151, u'a')}
            << "O motivo tem mais de 150 caracteres.";
        // A null date is refused with its own message.
        QTest::newRow("no date") << BankMovement{QDate(), 30, "Folga"}
                                 << "Informe a data do lançamento.";
    }

    void validateMovement()
    {
        QFETCH(BankMovement, movement);
        // Newest switch first, as stored; the bank is on from 4 March up to, not including, 10
        // March.
        const QVector<BankSwitch> history{{QDate(2026, 3, 10), false}, {QDate(2026, 3, 4), true}};
        QTEST(HourBank::validateMovement(movement, history), "problem");
        // An empty history means the bank was never on, so every row, valid ones included, must
        // give some problem.
        QCOMPARE(HourBank::validateMovement(movement, {}).isEmpty(), false); // never turned on
    }
};

int main(int argc, char** argv)
{
    // A QCoreApplication is enough: no slot creates widgets or opens a database.
    QCoreApplication app(argc, argv);
    TestApuracao test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apuracao.moc"
