#pragma once
// Logic floor (legal/): the AFD, the raw file of marks of a program-based recorder (REP-P),
// layout "003", made from plain data read from the journal.

#include "legal/Identification.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// Record 2: the employer's identification as it was changed.
struct AfdEmployerChange
{
    qint64 nsr = 0;
    QDateTime recordedAt;
    QString responsibleCpf; // the supervisor's; empty when the account has none
    Employer employer;      // as it stood after the change
};

enum class AfdEmployeeOperation : char
{
    Added = 'I',
    Changed = 'A',
    Removed = 'E'
};

// Record 5: an employee added, changed (CPF or name) or removed.
struct AfdEmployeeChange
{
    qint64 nsr = 0;
    QDateTime recordedAt;
    AfdEmployeeOperation operation = AfdEmployeeOperation::Added;
    QString cpf; // digits
    QString name;
    QString responsibleCpf; // the supervisor's; empty when the account has none
};

// Record 7: an original mark at the terminal.
struct AfdMark
{
    qint64 nsr = 0;
    QDateTime markedAt;
    QString cpf; // the employee's when the mark was recorded
    QDateTime recordedAt;
    QString hash; // as the journal stored it (Afd::markHash when recorded)
};

struct AfdInput
{
    Employer employer;  // as it stands when the file is made
    QString inpiNumber; // the program's registration; empty when none is configured
    Developer developer;
    QDate firstDate;
    QDate lastDate;
    QDateTime generatedAt;
    // Any order, the period's or more: the file takes the records 2 and 5 recorded in the
    // period and the marks made in it, in NSR order.
    QVector<AfdEmployerChange> employerChanges;
    QVector<AfdEmployeeChange> employeeChanges;
    QVector<AfdMark> marks;
};

namespace Afd {

inline constexpr int HeaderLength = 302;
inline constexpr int EmployerChangeLength = 331;
inline constexpr int EmployeeChangeLength = 118;
inline constexpr int MarkLength = 137;
inline constexpr int TrailerLength = 64;
inline constexpr int InpiNumberLength = 17;
inline constexpr qint64 LastNsr = 999999999;

// The mark's hash, computed when it is recorded: SHA-256 in lower-case hexadecimal of the
// record's first 73 characters followed by the previous original mark's hash (empty for the
// very first mark). The mark's own `hash` is not read.
QString markHash(const AfdMark& mark, const QString& previousHash);
// The NSRs of the marks, given in NSR order, whose stored hash is not the one computed from
// their own fields and the stored hash before them; `hashBeforeFirst` is the stored hash of
// the mark before the first one given (empty when it is the very first). A changed mark
// shows as itself; a changed hash as its mark and the next.
QVector<qint64> brokenLinks(const QVector<AfdMark>& marks, const QString& hashBeforeFirst);

// "AFD" + the INPI number (its letters and digits; 17 zeros when none is configured) + the
// employer's CNPJ or CPF + "REP_P.txt".
QString fileName(const QString& inpiNumber, const QString& employerId);

// The file's name and bytes (ISO-8859-1, CR LF after every line, the signature line last), or
// why it cannot be made.
LegalFile build(const AfdInput& input);

} // namespace Afd
