#pragma once
// Logic floor (timesheet/): an employee's hour bank, its on/off history and manual movements.

#include "db/ScheduleData.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace HourBank {

// Whether the bank is on at a date: off before the first switch; of two switches of one date
// the one given later stands.
bool isOn(const QDate& date, const QVector<BankSwitch>& history);
// The date the bank's present run began (the last time it was turned on from off) when it is
// on at the date; invalid when it is off. The balance counts from zero on that date.
QDate runStart(const QDate& date, const QVector<BankSwitch>& history);
// Why the movement cannot be entered, a Portuguese sentence; empty when it can.
QString validateMovement(const BankMovement& movement, const QVector<BankSwitch>& history);

} // namespace HourBank
