/*
 * Checks an AFD against its fixed-width layout. The constructor splits the lines, then checks the
 * first line as the header, each line between it and the trailer as a record, the second-to-last
 * as the trailer and the last as the signature line. checkRecord keeps the last NSR, the per-type
 * counts and the previous mark's hash across calls, so records must be fed in file order.
 * checkTrailer then compares the trailer's counts with those totals. Each failure adds one text to
 * m_problems.
 */
#include "tests/AfdReader.h"

#include "tests/LegalReading.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using LegalReading::isDate;
using LegalReading::isDateTime;
using LegalReading::isDigits;

namespace {

// The pattern is compiled on each call; text is read as Latin-1 so each byte is one character.
bool matches(const char* pattern, const QByteArray& text)
{
    return QRegularExpression(QString::fromLatin1(pattern))
        .match(QString::fromLatin1(text))
        .hasMatch();
}

// A CNPJ (14 digits) or a CPF (11 digits and 3 blanks) after its kind, 1 or 2.
bool isIdOfKind(const QByteArray& kind, const QByteArray& id)
{
    // A CPF fills the same 14-character slot as a CNPJ, hence the three trailing blanks.
    return (kind == "1" && isDigits(id, 14)) || (kind == "2" && matches("^\\d{11}   $", id));
}

} // namespace

AfdReader::AfdReader(const QByteArray& bytes, const QByteArray& hashBeforeFirst)
    : m_previousHash(hashBeforeFirst)
{
    m_lines = LegalReading::splitLines(bytes, m_problems);
    // Header, trailer and signature line are the minimum; with fewer lines, no position can be
    // checked.
    if (m_lines.size() < 3) {
        m_problems << QStringLiteral("fewer than three lines");
        return;
    }
    checkHeader(m_lines.first());
    for (int i = 1; i < m_lines.size() - 2; ++i)
        checkRecord(i + 1, m_lines[i]);
    checkTrailer(m_lines[m_lines.size() - 2]);
    expect(LegalReading::isSignatureLine(m_lines.last()), m_lines.size(),
           QStringLiteral("the last line is not the signature line"));
}

QVector<qint64> AfdReader::nsrs() const
{
    QVector<qint64> result;
    // A record whose NSR field is not digits yields 0 here.
    for (int i = 1; i < m_lines.size() - 2; ++i)
        result << field(m_lines[i], 1, 9).toLongLong();
    return result;
}

QByteArray AfdReader::field(const QByteArray& line, int from, int to)
{
    // Positions count from 1 and are inclusive: field(line, 12, 25) is mid(11, 14), 14 characters.
    // Past the line's end, mid returns fewer characters or none.
    return line.mid(from - 1, to - from + 1);
}

void AfdReader::expect(bool holds, int number, const QString& what)
{
    if (!holds)
        m_problems << QStringLiteral("line %1: %2").arg(number).arg(what);
}

void AfdReader::checkCrc(int number, const QByteArray& line)
{
    // The CRC covers everything before the last four characters, which hold it as uppercase hex
    // padded with zeros: 0x3A becomes 003A.
    const QByteArray covered = line.left(line.size() - 4);
    const QByteArray expected = QByteArray::number(LegalReading::referenceKermit(covered), 16)
                                    .toUpper()
                                    .rightJustified(4, '0');
    expect(line.right(4) == expected, number,
           QStringLiteral("CRC %1, computed %2")
               .arg(QString::fromLatin1(line.right(4)), QString::fromLatin1(expected)));
}

void AfdReader::checkHeader(const QByteArray& line)
{
    // The length is checked first so every fixed position below lies within the line.
    if (line.size() != 302) {
        expect(false, 1, QStringLiteral("header length %1, not 302").arg(line.size()));
        return;
    }
    expect(field(line, 1, 10) == "0000000001", 1, QStringLiteral("not a header"));
    expect(isIdOfKind(field(line, 11, 11), field(line, 12, 25)), 1,
           QStringLiteral("employer's kind and CNPJ/CPF"));
    expect(matches("^\\d* *$", field(line, 26, 39)), 1, QStringLiteral("CNO/CAEPF"));
    expect(!field(line, 40, 189).trimmed().isEmpty(), 1, QStringLiteral("no legal name"));
    expect(isDate(field(line, 207, 216)) && isDate(field(line, 217, 226)), 1,
           QStringLiteral("period dates"));
    expect(isDateTime(field(line, 227, 250)), 1, QStringLiteral("generation date-time"));
    expect(field(line, 251, 253) == "003", 1, QStringLiteral("layout version"));
    expect(isIdOfKind(field(line, 254, 254), field(line, 255, 268)), 1,
           QStringLiteral("developer's kind and CNPJ/CPF"));
    expect(field(line, 269, 298) == QByteArray(30, ' '), 1, QStringLiteral("model not blank"));
    checkCrc(1, line);
}

void AfdReader::checkRecord(int number, const QByteArray& line)
{
    const QByteArray nsr = field(line, 1, 9);
    expect(isDigits(nsr, 9), number, QStringLiteral("NSR not 9 digits"));
    // NSRs must strictly increase from 1. The last NSR is updated even when the check fails, so
    // each record is compared with the one just before it.
    expect(nsr.toLongLong() > m_lastNsr, number,
           QStringLiteral("NSR %1 not after %2").arg(nsr.toLongLong()).arg(m_lastNsr));
    m_lastNsr = nsr.toLongLong();
    // Position 10 holds the type; a line too short to have one counts as type '?'.
    const char type = line.size() >= 10 ? line[9] : '?';
    // Only types 2, 5 and 7 are accepted, each with its fixed length.
    const int length = type == '2' ? 331 : type == '5' ? 118 : type == '7' ? 137 : 0;
    if (length == 0) {
        expect(false, number, QStringLiteral("record type %1").arg(QLatin1Char(type)));
        return;
    }
    // A wrong length stops the checks and the record is not counted, so the trailer's count for
    // its type will also disagree.
    if (line.size() != length) {
        expect(false, number,
               QStringLiteral("record %1 length %2, not %3")
                   .arg(QLatin1Char(type))
                   .arg(line.size())
                   .arg(length));
        return;
    }
    // m_counts is indexed by the type's digit.
    ++m_counts[type - '0'];
    expect(isDateTime(field(line, 11, 34)), number, QStringLiteral("date-time at 11"));
    if (type == '2') {
        expect(matches("^(\\d{11}   |              )$", field(line, 35, 48)), number,
               QStringLiteral("responsible CPF"));
        expect(isIdOfKind(field(line, 49, 49), field(line, 50, 63)), number,
               QStringLiteral("employer's kind and CNPJ/CPF"));
        expect(matches("^\\d* *$", field(line, 64, 77)), number, QStringLiteral("CNO/CAEPF"));
        checkCrc(number, line);
    } else if (type == '5') {
        // Position 35 is the operation, one of I, A or E.
        expect(QByteArray("IAE").contains(line[34]), number, QStringLiteral("operation"));
        expect(matches("^\\d{11} $", field(line, 36, 47)), number, QStringLiteral("CPF"));
        expect(field(line, 100, 103) == "    ", number, QStringLiteral("other id not blank"));
        expect(matches("^(\\d{11}| {11})$", field(line, 104, 114)), number,
               QStringLiteral("responsible CPF"));
        checkCrc(number, line);
    } else {
        expect(matches("^\\d{11} $", field(line, 35, 46)), number, QStringLiteral("CPF"));
        expect(isDateTime(field(line, 47, 70)), number, QStringLiteral("date-time at 47"));
        expect(field(line, 71, 73) == "030", number, QStringLiteral("desktop program, online"));
        const QByteArray hash = field(line, 74, 137);
        // The hash is SHA-256 in lowercase hex (64 characters) of the first 73 characters followed
        // by the previous mark's hash. Each mark therefore chains to the one before, and the first
        // chains to hashBeforeFirst.
        const QByteArray computed =
            QCryptographicHash::hash(line.left(73) + m_previousHash, QCryptographicHash::Sha256)
                .toHex();
        expect(hash == computed, number, QStringLiteral("hash does not chain"));
        // The stored hash becomes the next link, not the computed one, so a broken mark is
        // reported once and the next mark is checked against what the file says.
        m_previousHash = hash;
    }
}

void AfdReader::checkTrailer(const QByteArray& line)
{
    // The trailer is reported under its own number, one before the signature line.
    const int number = int(m_lines.size()) - 1;
    // 64 characters: nine 9s, six 9-digit counts at positions 10 to 63, and a final 9.
    if (line.size() != 64 || !line.startsWith("999999999") || !line.endsWith('9')) {
        expect(false, number, QStringLiteral("not a trailer of 64 characters"));
        return;
    }
    // Type 2 sits at 10-18 and type 7 at 55-63. checkRecord counts only 2, 5 and 7, so the counts
    // for 3, 4 and 6 must read zero.
    for (int type = 2; type <= 7; ++type) {
        const QByteArray count = field(line, 10 + (type - 2) * 9, 18 + (type - 2) * 9);
        expect(isDigits(count, 9) && count.toInt() == m_counts[type], number,
               QStringLiteral("trailer count of records %1: %2, counted %3")
                   .arg(type)
                   .arg(QString::fromLatin1(count))
                   .arg(m_counts[type]));
    }
}
