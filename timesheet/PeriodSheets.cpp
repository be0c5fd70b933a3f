/*
 * Builds the period report one employee at a time. start() reads the employees with punches and
 * the active employees, and resets progress. Each buildNext() then builds the employee at index
 * m_done, retries on DaySheetBusy, and advances m_done. leftOut() compares the sheets built
 * against the active list.
 */
#include "timesheet/PeriodSheets.h"

#include "db/UDm.h"

#include <QSet>

PeriodSheets::PeriodSheets(TDM& dm, const QDate& first, const QDate& last, int lockTimeoutSeconds)
    : m_dm(dm), m_first(first), m_last(last), m_lockTimeoutSeconds(lockTimeoutSeconds)
{
}

void PeriodSheets::start()
{
    m_employees = PontoGateway(m_dm).employeesWithPunches(m_first, m_last);
    m_active = EmployeeList::active(m_dm);
    m_sheets.clear();
    m_done = 0;
}

void PeriodSheets::buildNext()
{
    const PunchingEmployee& employee = next();
    DaySheetBuilder builder(m_dm, m_lockTimeoutSeconds);
    // The loop ends by break on success or by a rethrow. Attempts count from 1, so with Attempts
    // at 3, beforeRetry receives 2 and then 3.
    for (int attempt = 1;; ++attempt) {
        try {
            const DaySheet sheet = builder.build(employee.code, employee.name, m_first, m_last,
                                                 DaySheetVariant::Report);
            // Punches deleted since the list was read leave this employee without a sheet.
            if (sheet.hadPunches)
                m_sheets.push_back({employee.code, employee.name, sheet.rows, sheet.periodTotal});
            break;
        } catch (const DaySheetBusy&) {
            if (attempt >= Attempts)
                throw;
            if (beforeRetry)
                beforeRetry(attempt + 1);
        }
    }
    // Reached only after a build succeeds. If an exception leaves buildNext(), the same employee
    // is next() again.
    ++m_done;
}

QStringList PeriodSheets::leftOut() const
{
    QSet<int> reported;
    for (const EmployeeSheet& sheet : m_sheets)
        reported.insert(sheet.code);
    QStringList names;
    for (const EmployeeList::Employee& employee : m_active)
        if (!reported.contains(employee.codigo))
            names << employee.nome;
    return names;
}
