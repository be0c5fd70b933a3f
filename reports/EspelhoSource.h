#pragma once
// Logic floor (reports/): the monthly timesheet's data read from the server.

#include "db/PontoGateway.h"
#include "reports/Espelho.h"

class TDM;

namespace EspelhoSource {

// Everything one employee's timesheet prints of the period: documents, contract schedule,
// original and treated marks (the journal's events through their routine) and the apuração.
// Throws AppError.
EspelhoEmployee employee(TDM& dm, int code, const QString& name, const QDate& first,
                         const QDate& last);
// The timesheets of those employees in one document, with the employer, today's date and the
// journal's last number and hash. Throws AppError.
EspelhoInput document(TDM& dm, const QVector<PunchingEmployee>& employees, const QDate& first,
                      const QDate& last);
// Whom a timesheet of everyone covers: the active employees and anyone else with marks in the
// period, by name. Throws AppError.
QVector<PunchingEmployee> everyone(TDM& dm, const QDate& first, const QDate& last);
// The contract schedule's line of an employee's schedule in force from a date.
QString scheduleLine(const QDate& from, const HorarioRow& schedule);

} // namespace EspelhoSource
