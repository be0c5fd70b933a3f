#pragma once
// Logic floor (legal/): the AEJ, the file of treated hours, layout "001", made from plain data:
// the employees, their contract schedules, the treated marks, absences and hour bank.

#include "legal/Identification.h"
#include "timesheet/WorkSchedule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// Record 03: an employee, by an id of the caller's (the employee's code).
struct AejEmployee
{
    int id = 0;
    QString cpf; // digits
    QString name;
};

// Record 04: one day's contract schedule; its duration is the sum of its pairs.
struct AejSchedule
{
    QString code;
    QVector<SchedulePair> pairs;
};

enum class AejMarkKind : char
{
    Entry = 'E',
    Exit = 'S',
    Disregarded = 'D'
};

enum class AejMarkSource : char
{
    Original = 'O', // punched at the terminal
    Included = 'I'  // typed in by a supervisor
};

// Record 05: a treated mark. A corrected mark is its original Disregarded and the new value
// Included, both with the reason; a deleted one its original Disregarded.
struct AejMark
{
    int employeeId = 0;
    QDateTime markedAt;
    AejMarkKind kind = AejMarkKind::Entry;
    int pairSequence = 0; // 1 for the day's first entry and exit, 2 for the next...; 0 for D
    AejMarkSource source = AejMarkSource::Original;
    QString scheduleCode; // on the first entry of a day only
    QString reason;       // required for D and for I
};

enum class AejDayKind
{
    UnjustifiedAbsence = 2,
    HourBank = 3
};

// Record 07: an unjustified absence, or a movement of the hour bank on a date.
struct AejDayRecord
{
    int employeeId = 0;
    QDate date;
    AejDayKind kind = AejDayKind::UnjustifiedAbsence;
    int bankMinutes = 0; // HourBank: positive credited to the bank, negative compensated
};

struct AejProgram
{
    QString name;
    QString version;
    Developer developer;
};

struct AejInput
{
    Employer employer;
    QString inpiNumber; // this program's registration as a REP-P; empty when none
    QDate firstDate;
    QDate lastDate;
    QDateTime generatedAt;
    QVector<AejEmployee> employees;
    QVector<AejSchedule> schedules;
    QVector<AejMark> marks; // any order: the file lists them by employee and time
    QVector<AejDayRecord> days;
    AejProgram program;
};

namespace Aej {

// "AEJ" + the employer's CNPJ or CPF + the first and the last date as AAAAMMDD + ".txt".
QString fileName(const QString& employerId, const QDate& firstDate, const QDate& lastDate);

// The file's name and bytes (ISO-8859-1, fields separated by '|', CR LF after every line, the
// signature line last), or why it cannot be made.
LegalFile build(const AejInput& input);

} // namespace Aej
