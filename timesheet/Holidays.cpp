#include "timesheet/Holidays.h"

#include <algorithm>

namespace Holidays {

QDate easterSunday(int year)
{
    // Meeus/Jones/Butcher: the Paschal full moon from the Metonic cycle with the Gregorian
    // solar and lunar corrections, then the Sunday after it.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QVector<Holiday> national(int year)
{
    const auto on = [year](int month, int day, const char* name) {
        return Holiday{QDate(year, month, day), QString::fromUtf8(name)};
    };
    QVector<Holiday> holidays{
        on(1, 1, "Confraternização Universal"),
        {easterSunday(year).addDays(-2), QStringLiteral("Sexta-feira Santa")},
        on(4, 21, "Tiradentes"),
        on(5, 1, "Dia do Trabalho"),
        on(9, 7, "Independência do Brasil"),
        on(10, 12, "Nossa Senhora Aparecida"),
        on(11, 2, "Finados"),
        on(11, 15, "Proclamação da República"),
        on(11, 20, "Dia Nacional de Zumbi e da Consciência Negra"),
        on(12, 25, "Natal"),
    };
    // Good Friday falls from 20 March to 23 April, so it may come after Tiradentes.
    std::stable_sort(holidays.begin(), holidays.end(),
                     [](const Holiday& a, const Holiday& b) { return a.date < b.date; });
    return holidays;
}

} // namespace Holidays
