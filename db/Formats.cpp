/*
 * Turns dates, times and durations into the texts that grids and the report show. It also reads
 * the TIME texts the server sends into milliseconds or a time of day, with timeOfDay built on
 * timeTextMsecs.
 */
#include "db/Formats.h"

#include <QLocale>
#include <QStringList>

namespace Formats {

QString shortDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString longTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<qint64> timeTextMsecs(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    QStringView view(text);
    const bool negative = view.startsWith(u'-');
    if (negative)
        view = view.mid(1);
    const auto parts = view.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool okH = false, okM = false, okS = false;
    const qint64 hours = parts[0].toLongLong(&okH);
    const int minutes = parts[1].toInt(&okM);
    const double secs = parts[2].toDouble(&okS);
    // Hours have no upper bound, since a TIME value may pass a day; minutes and seconds must fit
    // inside a minute.
    if (!okH || !okM || !okS || hours < 0 || minutes < 0 || minutes > 59 || secs < 0 || secs >= 60)
        return std::nullopt;
    // "-01:15:30.5" gives (3600 + 900)·1000 + 30500 = 4530500, returned as −4530500; "25:30:00"
    // gives 91800000.
    const qint64 total = (hours * 3600 + minutes * 60) * 1000 + qRound64(secs * 1000);
    return negative ? -total : total;
}

QTime timeOfDay(const QString& text)
{
    const auto msecs = timeTextMsecs(text);
    // 91800000, from "25:30:00", is past 86400000, so it gives an invalid time rather than
    // wrapping to 01:30.
    if (!msecs || *msecs < 0 || *msecs >= 24 * 3600 * 1000)
        return {};
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(*msecs));
}

QString durationText(qint64 seconds)
{
    const bool negative = seconds < 0;
    if (negative)
        seconds = -seconds;
    // 633600 seconds gives "176:00:00" and −4500 gives "-01:15:00". The sign is taken off first so
    // that each part is formatted from a positive number.
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString leftCharacters(const QString& text, int characters)
{
    qsizetype end = 0;
    // A high surrogate followed by a low one moves two code units for one character, and a lone
    // surrogate counts as one. For "a😀b" and 2 characters, end reaches 3 and "a😀" is returned.
    for (int counted = 0; counted < characters && end < text.size(); ++counted)
        end +=
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
                ? 2
                : 1;
    return text.left(end);
}

QVariant columnTitle(const QStringList& titles, int section, int role)
{
    // Centring is answered for every section, even one with no title.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= titles.size())
        return {};
    return titles[section];
}

} // namespace Formats
