#pragma once
// Logic floor (timesheet/): day sheets as a spreadsheet file.

#include "timesheet/PeriodSheets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Day sheets as CSV for a Brazilian spreadsheet or payroll program: ';' between fields,
// dd/MM/yyyy dates, HH:mm:ss times, totals as hours:minutes:seconds and as decimal hours with
// a comma, UTF-8 with a byte-order mark and CRLF line ends. One row a date, then a total row
// for each employee.
namespace DaySheetCsv {

QStringList header();

// A field as written: quoted when it holds ';', a quote or a line break.
QString field(const QString& value);
// A text cell: as field(), and one that a spreadsheet would take for a formula (it begins
// with '=', '+', '-', '@', a tab or a carriage return, also after blanks) gets a leading "'"
// inside quotes.
QString textField(const QString& value);
// Seconds as hours with two decimals and a comma, rounded half up: 28740 gives "7,98".
QString decimalHours(qint64 seconds);

QByteArray bytes(const QVector<EmployeeSheet>& sheets);
// Writes the file whole or leaves what was there. Throws AppError with the reason.
void write(const QString& path, const QVector<EmployeeSheet>& sheets);

} // namespace DaySheetCsv
