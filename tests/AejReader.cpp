/*
 * Checks an AEJ file record by record. The constructor splits the bytes into lines and requires
 * the signature line last. It then feeds every other line, split on '|', to checkRecord, which
 * checks the type's rank and field count before running the per-type checks. The employee,
 * recorder and schedule ids collected from records 03, 02 and 04 are what the mark and day checks
 * look up, so those records must come first. m_counts feeds record 99's check and the final
 * once-each rule. Each failed expectation adds one text to m_problems, and nothing throws.
 */
#include "tests/AejReader.h"

#include "tests/LegalReading.h"

#include <QRegularExpression>

using LegalReading::isDate;
using LegalReading::isDateTime;
using LegalReading::isDigits;

namespace {

// The record types in the order they must appear; a type's index plus one is its rank for the
// order check, so 01 ranks 1 and 99 ranks 9.
const QByteArrayList Types{"01", "02", "03", "04", "05", "06", "07", "08", "99"};

// Any positive number of digits; empty text is not a number.
bool isNumber(const QByteArray& text)
{
    return !text.isEmpty() && isDigits(text, int(text.size()));
}

// hhmm of a time of day; its minutes since midnight, or -1.
int clockMinutes(const QByteArray& text)
{
    // Both halves must be in range: 2359 gives 1439, while 2400 and 0960 give -1.
    if (!isDigits(text, 4) || text.left(2).toInt() > 23 || text.mid(2).toInt() > 59)
        return -1;
    return text.left(2).toInt() * 60 + text.mid(2).toInt();
}

int fieldCount(const QByteArray& type)
{
    // Counts include the type field itself; 04 is absent because its count varies and is handled
    // in checkRecord, and any unknown type yields 0.
    static const QHash<QByteArray, int> counts{{"01", 9}, {"02", 4}, {"03", 4}, {"05", 9},
                                               {"06", 3}, {"07", 6}, {"08", 7}, {"99", 9}};
    return counts.value(type, 0);
}

} // namespace

AejReader::AejReader(const QByteArray& bytes)
{
    m_lines = LegalReading::splitLines(bytes, m_problems);
    // Without the signature line last, nothing else is checked, since the records are exactly the
    // lines before it.
    if (m_lines.isEmpty() || !LegalReading::isSignatureLine(m_lines.last())) {
        m_problems << QStringLiteral("the last line is not the signature line");
        return;
    }
    // Messages number lines from 1, hence i + 1; the signature line is not treated as a record.
    for (int i = 0; i < m_lines.size() - 1; ++i)
        checkRecord(i + 1, m_lines[i].split('|'));
    // A breach of the once-each rule is reported against the last line's number.
    expect(m_counts.value("01") == 1 && m_counts.value("99") == 1 && m_counts.value("08") == 1,
           int(m_lines.size()), QStringLiteral("records 01, 08 and 99 not once each"));
}

void AejReader::expect(bool holds, int number, const QString& what)
{
    if (!holds)
        m_problems << QStringLiteral("line %1: %2").arg(number).arg(what);
}

void AejReader::checkRecord(int number, const QList<QByteArray>& fields)
{
    // split always yields at least one piece, so first() exists even for an empty line.
    const QByteArray type = fields.first();
    const int order = int(Types.indexOf(type)) + 1;
    if (order == 0) {
        expect(false, number, QStringLiteral("record type %1").arg(QString::fromLatin1(type)));
        return;
    }
    // Ranks may repeat but never fall, so an 03 after an 05 is reported; an unknown type returns
    // above and leaves m_lastOrder unchanged.
    expect(order >= m_lastOrder, number, QStringLiteral("record out of order"));
    m_lastOrder = order;
    const int expected = fieldCount(type);
    const bool countFits =
        type == "04" ? fields.size() >= 5 && fields.size() % 2 == 1 : fields.size() == expected;
    // With a wrong count no field is read, which keeps every fields[i] below in range, and the
    // record is not counted.
    if (!countFits) {
        expect(false, number, QStringLiteral("%1 fields").arg(fields.size()));
        return;
    }
    ++m_counts[type];
    if (type == "01") {
        // Kind 1 takes a 14-digit CNPJ, kind 2 an 11-digit CPF.
        expect((fields[1] == "1" && isDigits(fields[2], 14)) ||
                   (fields[1] == "2" && isDigits(fields[2], 11)),
               number, QStringLiteral("employer's kind and CNPJ/CPF"));
        expect(fields[3].isEmpty() || isDigits(fields[3], 14), number, QStringLiteral("CAEPF"));
        expect(fields[4].isEmpty() || isDigits(fields[4], 12), number, QStringLiteral("CNO"));
        // AAAA-MM-DD dates order correctly as bytes, so the byte comparison checks that the period
        // does not run backwards.
        expect(isDate(fields[5]) && isDate(fields[6]) && fields[5] <= fields[6], number,
               QStringLiteral("period"));
        expect(isDateTime(fields[7]), number, QStringLiteral("generation date-time"));
        expect(fields[8] == "001", number, QStringLiteral("layout version"));
    } else if (type == "02") {
        // An id may appear only once; it is inserted after the check so a repeat is caught on its
        // second occurrence.
        expect(isNumber(fields[1]) && !m_recorders.contains(fields[1]), number,
               QStringLiteral("recorder id"));
        m_recorders.insert(fields[1]);
        expect(fields[2] == "3", number, QStringLiteral("recorder kind not REP-P"));
        expect(fields[3].size() <= 17, number, QStringLiteral("INPI number"));
    } else if (type == "03") {
        expect(isNumber(fields[1]) && !m_employees.contains(fields[1]), number,
               QStringLiteral("employee id"));
        m_employees.insert(fields[1]);
        expect(isDigits(fields[2], 11), number, QStringLiteral("CPF"));
        expect(!fields[3].isEmpty(), number, QStringLiteral("no name"));
    } else if (type == "04") {
        expect(!fields[1].isEmpty() && !m_schedules.contains(fields[1]), number,
               QStringLiteral("schedule code"));
        m_schedules.insert(fields[1]);
        int sum = 0;
        for (int i = 3; i + 1 < fields.size(); i += 2) {
            const int entry = clockMinutes(fields[i]), exit = clockMinutes(fields[i + 1]);
            expect(entry >= 0 && exit >= 0, number, QStringLiteral("hhmm"));
            // Each pair's minutes wrap past midnight: 2200 to 0600 gives (360 - 1320 + 1440) %
            // 1440 = 480, while 0800 to 1200 gives 240.
            sum += (exit - entry + 24 * 60) % (24 * 60);
        }
        // The declared duration must equal the sum over all pairs, e.g. 720 for those two.
        expect(isNumber(fields[2]) && fields[2].toInt() == sum, number,
               QStringLiteral("duration %1, pairs sum %2")
                   .arg(QString::fromLatin1(fields[2]))
                   .arg(sum));
    } else if (type == "05") {
        checkMark(number, fields);
    } else if (type == "07") {
        checkDay(number, fields);
    } else if (type == "08") {
        expect(!fields[1].isEmpty() && !fields[2].isEmpty(), number,
               QStringLiteral("program name or version"));
        expect((fields[3] == "1" && isDigits(fields[4], 14)) ||
                   (fields[3] == "2" && isDigits(fields[4], 11)),
               number, QStringLiteral("developer's kind and CNPJ/CPF"));
        expect(!fields[5].isEmpty(), number, QStringLiteral("developer's name"));
    } else if (type == "99") {
        checkCounts(number, fields);
    }
}

void AejReader::checkMark(int number, const QList<QByteArray>& fields)
{
    // Records 03 and 02 rank before 05, so a mark may name only an employee or recorder already
    // seen.
    expect(m_employees.contains(fields[1]), number, QStringLiteral("employee not in a 03"));
    expect(isDateTime(fields[2]), number, QStringLiteral("date-time"));
    expect(m_recorders.contains(fields[3]), number, QStringLiteral("recorder not in a 02"));
    const QByteArray kind = fields[4], source = fields[6];
    expect(kind == "E" || kind == "S" || kind == "D", number, QStringLiteral("mark kind"));
    // A D mark carries no pair sequence; E and S marks need a number.
    expect(kind == "D" ? fields[5].isEmpty() : isNumber(fields[5]), number,
           QStringLiteral("pair sequence"));
    expect(source == "O" || source == "I", number, QStringLiteral("mark source"));
    // A schedule code is allowed only on an entry mark and must name an 04 already seen.
    expect(fields[7].isEmpty() || (kind == "E" && m_schedules.contains(fields[7])), number,
           QStringLiteral("schedule code"));
    // The reason must be present exactly when it is needed: comparing with emptiness rejects both
    // a missing reason and an unneeded one.
    const bool needsReason = kind == "D" || source == "I";
    expect(needsReason != fields[8].isEmpty(), number,
           QStringLiteral("reason present only for D and I"));
}

void AejReader::checkDay(int number, const QList<QByteArray>& fields)
{
    expect(m_employees.contains(fields[1]), number, QStringLiteral("employee not in a 03"));
    expect(fields[2] == "1" || fields[2] == "2" || fields[2] == "3", number,
           QStringLiteral("absence kind"));
    expect(isDate(fields[3]), number, QStringLiteral("date"));
    // Only absence kind 3 carries bank minutes, which must be positive, with movement 1 or 2;
    // kinds 1 and 2 must leave both fields empty.
    if (fields[2] == "3")
        expect(isNumber(fields[4]) && fields[4].toInt() > 0 &&
                   (fields[5] == "1" || fields[5] == "2"),
               number, QStringLiteral("bank minutes and movement"));
    else
        expect(fields[4].isEmpty() && fields[5].isEmpty(), number,
               QStringLiteral("minutes outside a bank movement"));
}

void AejReader::checkCounts(int number, const QList<QByteArray>& fields)
{
    // Fields 1 to 8 of record 99 hold the counts of types 01 to 08 in Types order, and each
    // message gives the declared and the counted value.
    for (int i = 1; i <= 8; ++i) {
        const QByteArray type = Types[i - 1];
        expect(isNumber(fields[i]) && fields[i].toInt() == m_counts.value(type), number,
               QStringLiteral("count of records %1: %2, counted %3")
                   .arg(QString::fromLatin1(type), QString::fromLatin1(fields[i]))
                   .arg(m_counts.value(type)));
    }
}
