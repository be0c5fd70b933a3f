/*
 * Converts text into characters ISO-8859-1 can hold and formats the fixed-width fields of the
 * legal files. toLatin1Text composes the text, keeps Latin-1 characters, turns controls into
 * blanks and sends every other character to nearestLatin1. textField builds on toLatin1Text, and
 * fileBytes turns the finished lines into CR LF terminated ISO-8859-1 bytes.
 */
#include "legal/LegalText.h"

#include <cstdlib>

namespace LegalText {

namespace {

bool isControl(char32_t c)
{
    // C0 controls, DEL and the C1 block U+0080 to U+009F.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// A character above U+00FF as ISO-8859-1 letters: its compatibility decomposition, each base
// letter kept with its first accent when the two compose into one ISO-8859-1 letter.
QString nearestLatin1(char32_t c)
{
    // The compatibility decomposition splits a ligature into its letters and an accented letter
    // into its base and marks, so "ễ" gives e, U+0302, U+0303.
    const QList<uint> pieces =
        QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toUcs4();
    QString result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const char32_t base = pieces[i];
        if (isMark(base))
            continue; // marks whose letter was already written or dropped
        if (base > 0xFF || isControl(base)) {
            result += QLatin1Char('?');
            continue;
        }
        // Only the first mark is tried with the base. Here e with U+0302 composes to ê (U+00EA),
        // which is kept, and U+0303 is then skipped as a mark.
        if (i + 1 < pieces.size() && isMark(pieces[i + 1])) {
            const char32_t pair[] = {base, char32_t(pieces[i + 1])};
            const QString composed =
                QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C);
            if (composed.size() == 1 && composed[0].unicode() <= 0xFF) {
                result += composed;
                continue;
            }
        }
        result += QChar(base);
    }
    return result;
}

} // namespace

QString toLatin1Text(const QString& text)
{
    QString result;
    // Composing first keeps an accent typed separately. Without it, "e" followed by U+0301 would
    // reach nearestLatin1 as a lone mark and the accent would vanish. Each UCS-4 value is one
    // character, so one outside the BMP gives a single '?'.
    for (const char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (isControl(c))
            result += QLatin1Char(' ');
        else if (c <= 0xFF)
            result += QChar(c);
        else
            result += nearestLatin1(c);
    }
    return result;
}

QString textField(const QString& text, int width)
{
    // Trimming comes after the conversion, so controls turned into blanks at either end are
    // dropped too. The cut comes before the padding.
    return toLatin1Text(text).trimmed().left(width).leftJustified(width, QLatin1Char(' '));
}

QString numberField(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString dateField(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString dateTimeField(const QDateTime& moment)
{
    // offsetFromUtc is in seconds: -10800 gives -180 minutes, written as '-', 03, 00.
    const int offsetMinutes = moment.offsetFromUtc() / 60;
    const int absolute = std::abs(offsetMinutes);
    return QStringLiteral("%1T%2:%3:00%4%5%6")
        .arg(dateField(moment.date()))
        .arg(moment.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(moment.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absolute / 60, 2, 10, QLatin1Char('0'))
        .arg(absolute % 60, 2, 10, QLatin1Char('0'));
}

QString signatureLine()
{
    return QString::fromLatin1(SignatureLine).leftJustified(SignatureLineLength, QLatin1Char(' '));
}

QByteArray fileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace LegalText
