#pragma once
// Logic floor (punch/): the punch rule.

#include "db/Clock.h"
#include "db/FuncionarioGateway.h"

#include <QByteArray>
#include <QList>
#include <QString>

class PunchList;
class TDM;

enum TPunchOutcome
{
    prBlank,
    prDayLimit,
    prNotFound,
    prRecorded
};

// The employee lookup by password (myFuncionario).
class EmployeeLookup
{
public:
    using Employee = EmployeeName;

    explicit EmployeeLookup(TDM& dm) : m_dm(dm) {}
    // The employees whose senha equals the key, in the server's text comparison.
    void open(const QString& key);
    void close() { m_rows.clear(); }
    const QList<Employee>& rows() const { return m_rows; }

private:
    TDM& m_dm;
    QList<Employee> m_rows;
};

// The typed text trimmed of every leading and trailing character up to U+0020.
QString punchKey(const QString& typed);

// Turns the typed password into a stored punch: refuses an empty text and a fifth punch of
// the password today, finds the one employee with that password and stores the punch.
// Leaves the punch list on today's punches of the key for every outcome but prBlank, the
// new punch current after prRecorded. Database failures throw AppError.
TPunchOutcome RecordPunch(PunchList& myPonto, EmployeeLookup& myFuncionario, const QString& typed,
                          const Clock& clock = systemClock());
