#pragma once
// Data floor (db/): the rows of the schedules, the employees' schedule histories, the hour
// bank and the holidays, as their gateways read and write them.

#include <QDate>
#include <QString>

#include <array>

// A schedule as table horario keeps it: for each weekday, Monday first, a null text (a rest
// day) or its pairs as "08:00-12:00,13:00-17:48".
struct HorarioRow
{
    QString code;
    QString description;
    std::array<QString, 7> days;
};

// From this date on (until a later assignment) the employee works to this schedule.
struct ScheduleAssignment
{
    QDate from;
    QString scheduleCode;
};

// From this date on (until a later switch) the employee's bank is on or off.
struct BankSwitch
{
    QDate from;
    bool on = false;
};

// A manual movement of the bank: a paid-out balance, a day off granted.
struct BankMovement
{
    static constexpr int MaxReasonLength = 150;

    QDate date;
    int minutes = 0; // signed
    QString reason;
    int id = 0; // the row's key once stored
};

struct Holiday
{
    QDate date;
    QString description;
};
