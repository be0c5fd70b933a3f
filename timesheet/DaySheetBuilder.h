#pragma once
// Logic floor (timesheet/): the day sheet builder.

#include "db/AppError.h"
#include "db/DaySheetGateway.h"
#include "db/PontoGateway.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDM;

// The correction window lists the punches with their key as the last order; the report
// does not need it.
enum class DaySheetVariant
{
    Correction,
    Report
};

struct DaySheet
{
    bool hadPunches = false;
    QString periodTotal;       // hours:minutes:seconds, empty when the employee has no row
    QVector<PunchRow> punches; // the punch query's rows, in its order
    QVector<DaySheetRow> rows; // pontocontadortemp as this build left it, by date and time
};

// The named lock stayed with another workstation's build past the wait: nothing was emptied,
// and a later try may get it.
class DaySheetBusy : public AppError
{
public:
    // The busy text, and the server's own on a line of its own when a table's wait ran out.
    explicit DaySheetBusy(const QString& detail = {});
};

// Turns one employee's punches of a period into the day sheet in pontocontadortemp and the
// period total. The table's rows are replaced in one transaction, so whoever reads it finds
// one build's rows whole, on one server or on a cluster.
class DaySheetBuilder
{
public:
    // Kept as it is, so that workstations of two versions still keep out of each other.
    static const QString LockName;
    // The longest wait for the named lock and, during the build, for any table it touches.
    static constexpr int LockTimeoutSeconds = 5;
    // What the user reads when another build, or another session, holds them longer.
    static const QString BusyText;

    explicit DaySheetBuilder(TDM& dm, int lockTimeoutSeconds = LockTimeoutSeconds)
        : m_dm(dm), m_lockTimeoutSeconds(lockTimeoutSeconds)
    {
    }

    // Throws AppError on a database failure, or DaySheetBusy when another build or session
    // holds the lock or a row longer than the lock timeout (then nothing was emptied). A
    // build that loses its link is started again from the beginning, once.
    DaySheet build(int employeeCode, const QString& employeeName, const QDate& first,
                   const QDate& last, DaySheetVariant variant);

    // The punch query's order for the variant.
    static PontoGateway::PeriodOrder punchOrder(DaySheetVariant variant);

    // The day sheet rows of punches in date and time order: four slots a date, a fifth or
    // later punch of a date in none, and each day total.
    static QVector<DaySheetRow> compute(const QVector<PunchRow>& punches, double employeeCode,
                                        const QString& employeeName);
    // Minutes worked between two times of day given in milliseconds: the absolute
    // difference, truncated to whole minutes.
    static qint64 wholeMinutes(qint64 fromMs, qint64 toMs);
    // The sum of the rows' day totals as hours:minutes:seconds (hours past 23, at least two
    // digits); empty for no rows.
    static QString periodTotal(const QVector<DaySheetRow>& rows);

private:
    DaySheet buildOnce(int employeeCode, const QString& employeeName, const QDate& first,
                       const QDate& last, DaySheetVariant variant);
    // The rows in place of the work table's, tried again whole after a conflict.
    void writeTable(const QVector<DaySheetRow>& rows);
    TDM& m_dm;
    int m_lockTimeoutSeconds;
};
