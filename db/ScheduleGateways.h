#pragma once
// Data floor (db/): the gateways to the schedules (horario, horario_funcionario), the hour
// bank (banco_horas, banco_lancamento) and the holidays (feriado). The server keeps their
// rules (a day's pairs in order, a movement only while the bank is on, a schedule in use not
// removed) and journals every change; a rule it refuses comes back as AppError with its
// sentence. Every call throws AppError (DatabaseError for the server's other failures).

#include "db/ScheduleData.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

class TDM;

class HorarioGateway
{
public:
    explicit HorarioGateway(TDM& dm) : m_dm(dm) {}

    // Every schedule, by code.
    QVector<HorarioRow> schedules();
    // Creates the schedule, or replaces the description and days of the one with its code.
    void save(const HorarioRow& schedule);
    // Creates the schedule; false, writing nothing, when one has its code already (as the
    // server compares codes: without regard to case or accents).
    bool create(const HorarioRow& schedule);
    // False when there was none; AppError when some employee's history names it.
    bool remove(const QString& code);

    // The employee's history, by date.
    QVector<ScheduleAssignment> assignments(int employee);
    // From the date on the employee works to the schedule; an assignment of that date is
    // replaced. AppError when no schedule has the code.
    void assign(int employee, const QDate& from, const QString& code);
    bool unassign(int employee, const QDate& from);

private:
    void write(const HorarioRow& schedule, bool replacing);

    TDM& m_dm;
};

class BancoHorasGateway
{
public:
    explicit BancoHorasGateway(TDM& dm) : m_dm(dm) {}

    // The employee's on/off history, by date.
    QVector<BankSwitch> switches(int employee);
    // From the date on the bank is on or off; a switch of that date is replaced.
    void setSwitch(int employee, const QDate& from, bool on);
    bool removeSwitch(int employee, const QDate& from);

    // The employee's movements from first to last, by date and entry.
    QVector<BankMovement> movements(int employee, const QDate& first, const QDate& last);
    // The new movement's key. AppError when the bank is off on its date.
    int addMovement(int employee, const BankMovement& movement);
    bool removeMovement(int id);

private:
    TDM& m_dm;
};

class FeriadoGateway
{
public:
    explicit FeriadoGateway(TDM& dm) : m_dm(dm) {}

    // The holidays from first to last, by date and description.
    QVector<Holiday> holidays(const QDate& first, const QDate& last);
    // False when the date already has a holiday of that description.
    bool add(const Holiday& holiday);
    // The holidays of the date, only the one of that description when given; how many went.
    int remove(const QDate& date, const std::optional<QString>& description = std::nullopt);

private:
    TDM& m_dm;
};
