#pragma once

#include "timesheet/DaySheetBuilder.h"

// A day sheet row as one line of text for comparisons:
// "date hora hora01 hora02 hora03 total c", "-" for an empty slot.
inline QString describe(const DaySheetRow& r)
{
    const auto slot = [](const QString& s) { return s.isNull() ? QStringLiteral("-") : s; };
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(r.data.toString(Qt::ISODate), slot(r.hora), slot(r.hora01), slot(r.hora02),
             slot(r.hora03), r.totalhoras)
        .arg(r.c);
}
