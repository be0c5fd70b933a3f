/*
 * Gathers from the database everything the timesheet prints for a period: the employer, each
 * employee's documents, schedules in force, marks replayed through Espelho::treat, and the
 * apuração. It also chooses which employees a full timesheet covers. The journal's end is read
 * after all employees, so the printed sequence and hash cover every event read.
 */
#include "reports/EspelhoSource.h"

#include "db/ConfiguracaoGateway.h"
#include "db/EmployeeList.h"
#include "db/Journal.h"
#include "db/ScheduleGateways.h"
#include "reports/DocumentText.h"
#include "timesheet/ApuracaoSource.h"

#include <QHash>

#include <algorithm>

namespace EspelhoSource {

QString scheduleLine(const QDate& from, const HorarioRow& schedule)
{
    // Index 0 is Monday; each non-empty day lists its value with commas read as " e ", so "x,y"
    // prints "x e y".
    static const char* const Days[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
    QStringList days;
    for (int day = 0; day < 7; ++day)
        if (!schedule.days[day].isEmpty())
            days << QString::fromUtf8(Days[day]) + u' ' +
                        QString(schedule.days[day]).replace(u',', QStringLiteral(" e "));
    return QStringLiteral("%1 (%2), desde %3: %4")
        .arg(schedule.description, schedule.code, DocumentText::date(from),
             days.isEmpty() ? QStringLiteral("sem dias de trabalho")
                            : days.join(QStringLiteral("; ")));
}

EspelhoEmployee employee(TDM& dm, int code, const QString& name, const QDate& first,
                         const QDate& last)
{
    EspelhoEmployee employee;
    employee.code = code;
    employee.name = name;
    employee.record = DocumentGateway(dm).employee(code);

    HorarioGateway schedules(dm);
    QVector<ScheduleAssignment> assignments = schedules.assignments(code);
    // Sorted by start so that each assignment is followed by the one replacing it.
    std::sort(
        assignments.begin(), assignments.end(),
        [](const ScheduleAssignment& a, const ScheduleAssignment& b) { return a.from < b.from; });
    QHash<QString, HorarioRow> byCode;
    for (const HorarioRow& row : schedules.schedules())
        byCode.insert(row.code, row);
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        // In force in the period: from before its end, until a later one from before its start.
        const bool startsLate = assignments[i].from > last;
        // Example: assignments from 1 Jan and 1 Mar with a period of March. The first ends early
        // because the next starts on 1 Mar ≤ first, so only the second prints. An assignment whose
        // schedule code is unknown prints nothing.
        const bool endsEarly = i + 1 < assignments.size() && assignments[i + 1].from <= first;
        if (!startsLate && !endsEarly && byCode.contains(assignments[i].scheduleCode))
            employee.schedule << scheduleLine(assignments[i].from,
                                              byCode.value(assignments[i].scheduleCode));
    }

    QVector<StandingMark> standing;
    // Marks standing now in the period, by date, time and id; treat decides from these which
    // treated marks exist.
    for (const PunchRow& row :
         PontoGateway(dm).selectPeriod(code, first, last, PontoGateway::PeriodOrder::DateTimeId))
        standing.push_back({row.id, row.data, row.hora});
    employee.marks =
        Espelho::treat(DocumentGateway(dm).markEvents(code, first, last), standing, first, last);
    employee.apuracao = ApuracaoSource::compute(dm, code, first, last);
    return employee;
}

EspelhoInput document(TDM& dm, const QVector<PunchingEmployee>& employees, const QDate& first,
                      const QDate& last)
{
    EspelhoInput input;
    input.employer = DocumentGateway(dm).employer();
    input.companyName = ConfiguracaoGateway(dm).companyName();
    input.first = first;
    input.last = last;
    input.issued = QDate::currentDate();
    for (const PunchingEmployee& who : employees)
        input.employees.push_back(employee(dm, who.code, who.name, first, last));
    // Taken after the reading: the paper covers every event it printed.
    const JournalEnd end = Journal::end(dm);
    input.journalSeq = end.seq;
    input.journalHash = end.hash;
    return input;
}

// Employees with marks in the period come first, then active ones not already present, matched by
// code. The stable sort by locale-aware name keeps that order among equal names.
QVector<PunchingEmployee> everyone(TDM& dm, const QDate& first, const QDate& last)
{
    QVector<PunchingEmployee> people = PontoGateway(dm).employeesWithPunches(first, last);
    for (const EmployeeList::Employee& active : EmployeeList::active(dm)) {
        const bool listed =
            std::any_of(people.begin(), people.end(),
                        [&](const PunchingEmployee& p) { return p.code == active.codigo; });
        if (!listed)
            people.push_back({active.codigo, active.nome});
    }
    std::stable_sort(people.begin(), people.end(),
                     [](const PunchingEmployee& a, const PunchingEmployee& b) {
                         return QString::localeAwareCompare(a.name, b.name) < 0;
                     });
    return people;
}

} // namespace EspelhoSource
