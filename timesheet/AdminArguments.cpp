/*
 * Turns the texts of ponto-admin's schedule and hour options into minutes. parsePairs splits on
 * commas, matches each item against a strict HH:MM-HH:MM pattern, range-checks the numbers,
 * converts them to minutes since midnight and leaves the rules between pairs to
 * Schedules::pairsProblem. parseHours reads a signed H:MM the same way. Each function returns its
 * struct with either the value or a Portuguese error that quotes the whole text given.
 */
#include "timesheet/AdminArguments.h"

#include <QRegularExpression>

namespace AdminArguments {

ParsedPairs parsePairs(const QString& text)
{
    // [0-9], not \d: Qt's patterns match any Unicode digit with \d.
    static const QRegularExpression pairPattern(
        QStringLiteral("^([0-9]{2}):([0-9]{2})-([0-9]{2}):([0-9]{2})$"));
    ParsedPairs parsed;
    // Clearing the pairs means a failed parse never hands back pairs read before the bad item
    // alongside the error.
    const auto fail = [&parsed, &text](const QString& why) {
        parsed.pairs.clear();
        parsed.error = QStringLiteral("Horário \"%1\" inválido: %2").arg(text, why);
        return parsed;
    };
    // An empty text or a trailing comma yields an empty item, which fails the pattern.
    for (const QString& item : text.split(u',')) {
        const QRegularExpressionMatch match = pairPattern.match(item);
        if (!match.hasMatch())
            return fail(QStringLiteral("use HH:MM-HH:MM, um ou dois pares separados por vírgula "
                                       "(por exemplo 08:00-12:00,13:00-17:48)."));
        int minutes[2];
        for (int end = 0; end < 2; ++end) {
            const int hour = match.captured(1 + 2 * end).toInt();
            const int minute = match.captured(2 + 2 * end).toInt();
            // The pattern admits 00 to 99 in both places, so "24:00" or "12:60" is stopped here.
            if (hour > 23 || minute > 59)
                return fail(QStringLiteral("as horas vão de 00:00 a 23:59."));
            // For example 13:48 gives 13 * 60 + 48 = 828.
            minutes[end] = hour * 60 + minute;
        }
        parsed.pairs << SchedulePair{minutes[0], minutes[1]};
    }
    const QString problem = Schedules::pairsProblem(parsed.pairs);
    if (!problem.isEmpty())
        return fail(problem);
    return parsed;
}

ParsedMinutes parseHours(const QString& text)
{
    static const QRegularExpression hoursPattern(QStringLiteral("^(-?)([0-9]{1,4}):([0-9]{2})$"));
    ParsedMinutes parsed;
    const QRegularExpressionMatch match = hoursPattern.match(text);
    // The minutes group always has two digits, so it can reach 99 and needs the check below.
    const int minutes = match.hasMatch() ? match.captured(3).toInt() : 0;
    if (!match.hasMatch() || minutes > 59) {
        parsed.error = QStringLiteral("Horas inválidas \"%1\": use [-]H:MM, por exemplo 2:30 ou "
                                      "-1:15.")
                           .arg(text);
        return parsed;
    }
    // "-1:15" gives 1 * 60 + 15 = 75, then -75; up to four hour digits, so at most 9999:59.
    parsed.minutes = match.captured(2).toInt() * 60 + minutes;
    if (!match.captured(1).isEmpty())
        parsed.minutes = -parsed.minutes;
    return parsed;
}

} // namespace AdminArguments
