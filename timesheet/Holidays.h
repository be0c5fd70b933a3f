#pragma once
// Logic floor (timesheet/): holidays and the national ones of a year.

#include "db/ScheduleData.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace Holidays {

// Easter Sunday of a Gregorian year (1583 on), by the anonymous Gregorian computus.
QDate easterSunday(int year);
// Brazil's national holidays of a year in date order, Good Friday among them, with their
// names as the registry shows them.
QVector<Holiday> national(int year);

} // namespace Holidays
