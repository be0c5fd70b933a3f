/*
 * Stateless checks shared by the test readers: a bitwise CRC-16/KERMIT, the split of a file into
 * CR LF lines with the problems met along the way, and the byte-level forms of dates, date-times,
 * digit runs and the signature line.
 */
#include "tests/LegalReading.h"

#include <QDate>
#include <QRegularExpression>

namespace LegalReading {

namespace {

// Reverses the low `bits` bits and drops any above them: mirrored(0x01, 8) is 0x80.
unsigned mirrored(unsigned value, int bits)
{
    unsigned result = 0;
    for (int bit = 0; bit < bits; ++bit) {
        if (value & (1u << bit))
            result |= 1u << (bits - 1 - bit);
    }
    return result;
}

bool isControl(unsigned char byte)
{
    // Flags C0 controls, DEL and the C1 range 0x80 to 0x9F; a lone CR shows up as 0x0D.
    return byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
}

} // namespace

quint16 referenceKermit(QByteArrayView bytes)
{
    // The register starts at zero. Each byte, mirrored, enters its top 8 bits, then eight shifts
    // apply the polynomial while the & 0xFFFF keeps 16 bits.
    unsigned crc = 0;
    for (const char byte : bytes) {
        crc ^= mirrored(quint8(byte), 8) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return quint16(mirrored(crc, 16));
}

QVector<QByteArray> splitLines(const QByteArray& bytes, QStringList& problems)
{
    if (!bytes.endsWith("\r\n"))
        problems << QStringLiteral("the file does not end in CR LF");
    // Splitting on LF leaves the CR on each line and an empty piece after a final LF: A CR LF B CR
    // LF gives A CR, B CR and an empty piece, which is dropped.
    QList<QByteArray> pieces = bytes.split('\n');
    if (pieces.last().isEmpty())
        pieces.removeLast();
    QVector<QByteArray> lines;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QByteArray line = pieces[i];
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        else
            problems << where + QStringLiteral("ends with LF alone, or with nothing");
        if (line.isEmpty())
            problems << where + QStringLiteral("blank line");
        for (const char byte : line) {
            if (isControl(quint8(byte))) {
                problems << where + QStringLiteral("control character 0x%1 (a CR alone?)")
                                        .arg(quint8(byte), 2, 16, QLatin1Char('0'));
                // One problem per line, reported at the first control byte.
                break;
            }
        }
        lines << line;
    }
    return lines;
}

bool isDate(const QByteArray& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    // QDate rejects impossible days such as 2023-02-30 that the pattern alone accepts.
    return match.hasMatch() &&
           QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
               .isValid();
}

bool isDateTime(const QByteArray& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T(\\d{2}):(\\d{2}):00[+-](\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    // Offset hours may go up to 14, as in 2024-03-01T08:30:00-0300; seconds other than 00 fail the
    // pattern.
    return match.hasMatch() && isDate(match.captured(1).toLatin1()) &&
           match.captured(2).toInt() < 24 && match.captured(3).toInt() < 60 &&
           match.captured(4).toInt() <= 14 && match.captured(5).toInt() < 60;
}

bool isDigits(const QByteArray& text, int length)
{
    if (text.size() != length)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isSignatureLine(const QByteArray& line)
{
    return line == QByteArray("ASSINATURA_DIGITAL_EM_ARQUIVO_P7S").leftJustified(100, ' ');
}

} // namespace LegalReading
