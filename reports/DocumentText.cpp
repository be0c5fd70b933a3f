/*
 * Formats values for printed documents: CPF and CNPJ digits in their punctuated forms, an
 * employer's number with its label, dates, signed second counts as hours and minutes, time texts
 * cut to hours and minutes, and text wrapped to a width. Each function stands alone. The number
 * formatters return their input unchanged when it is not exactly the expected count of digits.
 */
#include "reports/DocumentText.h"

#include <QRegularExpression>

namespace DocumentText {

QString cpf(const QString& digits)
{
    static const QRegularExpression eleven(QStringLiteral("^\\d{11}$"));
    // Anything but exactly eleven digits, such as a number already punctuated or a short one, is
    // returned as given.
    if (!eleven.match(digits).hasMatch())
        return digits;
    // "12345678901" becomes "123.456.789-01".
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
}

QString cnpj(const QString& digits)
{
    static const QRegularExpression fourteen(QStringLiteral("^\\d{14}$"));
    if (!fourteen.match(digits).hasMatch())
        return digits;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(digits.mid(0, 2), digits.mid(2, 3), digits.mid(5, 3), digits.mid(8, 4),
             digits.mid(12, 2));
}

QString employerId(int kind, const QString& digits)
{
    // Kind 2 is a CPF; every other kind, not only 1, is formatted as a CNPJ.
    return kind == 2 ? QStringLiteral("CPF ") + cpf(digits)
                     : QStringLiteral("CNPJ ") + cnpj(digits);
}

QString date(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString hoursMinutes(qint64 seconds)
{
    // The magnitude is cut to whole minutes. -4530 s gives 75 min, "-1:15". -30 s gives 0 min,
    // "0:00", with no minus sign. Hours do not wrap at 24: 90000 s gives "25:00".
    const qint64 minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 && minutes > 0 ? QStringLiteral("-") : QString())
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString clock(const QString& time)
{
    // "08:00:40" gives "08:00"; an empty text that is not null stays empty.
    return time.isNull() ? QString() : time.left(5);
}

QStringList wrapped(const QString& text, int width)
{
    QStringList lines;
    QString line;
    // simplified turns runs of whitespace, line breaks included, into single spaces before
    // splitting.
    for (QString word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        // With width 4, "abcdefghij" first flushes the pending line, then adds "abcd" and "efgh";
        // "ij" carries on as an ordinary word.
        while (word.size() > width) { // a word longer than a line is cut
            if (!line.isEmpty())
                lines << line;
            line.clear();
            lines << word.left(width);
            word = word.mid(width);
        }
        // The 1 counts the space that joins the word to the line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // An empty text still yields one empty line, so callers always get at least one.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

} // namespace DocumentText
