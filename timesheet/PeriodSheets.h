#pragma once
// Logic floor (timesheet/): every employee's day sheet of one period.

#include "db/EmployeeList.h"
#include "timesheet/Apuracao.h"
#include "timesheet/DaySheetBuilder.h"

#include <QStringList>

#include <functional>
#include <optional>

class TDM;

// One employee's day sheet in a document of several: who it is, the rows read back under the
// lock, and the period total.
struct EmployeeSheet
{
    int code = 0;
    QString name;
    QVector<DaySheetRow> rows;
    QString periodTotal;
    // The payroll clerk's numbers of the same period, for the spreadsheet; none when not read.
    std::optional<ApuracaoResult> apuracao{};
};

// The day sheets of everyone with punches in a period, built one employee at a time in name
// order (report variant), so the caller can show progress and stop between two builds, and
// another workstation's build may come in between. Each build empties the shared work table
// and reads its rows back under the lock, as for one employee.
class PeriodSheets
{
public:
    // Tries a build gets when the lock stays with another workstation.
    static constexpr int Attempts = 3;

    PeriodSheets(TDM& dm, const QDate& first, const QDate& last,
                 int lockTimeoutSeconds = DaySheetBuilder::LockTimeoutSeconds);

    // Reads once who goes into the document: everyone with punches in the period, active or
    // not (people who left during the month are paid too), and the active employees.
    // Throws AppError.
    void start();

    int total() const { return static_cast<int>(m_employees.size()); }
    int done() const { return m_done; }
    bool atEnd() const { return m_done >= total(); }
    // Who buildNext() builds.
    const PunchingEmployee& next() const { return m_employees.at(m_done); }

    // Builds the next employee's day sheet. A build the lock refuses is tried again, up to
    // Attempts in all, calling beforeRetry(attempt) first; then DaySheetBusy goes to the
    // caller. Throws AppError.
    void buildNext();
    std::function<void(int attempt)> beforeRetry;

    // The sheets built so far with punches, in name order.
    const QVector<EmployeeSheet>& sheets() const { return m_sheets; }
    // Once every sheet is built: the active employees without one, in name order, so that
    // nobody is left out silently.
    QStringList leftOut() const;

private:
    TDM& m_dm;
    QDate m_first, m_last;
    int m_lockTimeoutSeconds;
    QVector<PunchingEmployee> m_employees;
    QVector<EmployeeList::Employee> m_active;
    QVector<EmployeeSheet> m_sheets;
    int m_done = 0;
};
