// The pure code, tested without a server: the day sheet's computation, what the correction
// grid reads from typed text, durations and formats, the placeholder scanner, the report's
// pages and PDF, the document of every employee and the spreadsheet file. Runs in a second:
// build/tests/tst_pure, no MariaDB needed.
#include "correction/PunchEditModel.h"
#include "db/DatabaseError.h"
#include "db/Formats.h"
#include "db/PreparedStatement.h"
#include "db/SqlResult.h"
#include "registry/PhotoImport.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"
#include "tests/DaySheetText.h"
#include "timesheet/DaySheetBuilder.h"
#include "timesheet/DaySheetCsv.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two adjacent dates used by every fixture below, so rows built from D1.addDays(i) fall on
// consecutive days and cases that span two dates can pair D1 with D2.
const QDate D1(2026, 3, 2), D2(2026, 3, 3);

// A punch with only date and time set. A null hora gives a null QString, which is how the compute
// case "no time is midnight" models a punch that has no time.
PunchRow punchAt(const QDate& date, const char* hora)
{
    PunchRow punch;
    punch.data = date;
    punch.hora = hora ? QString::fromLatin1(hora) : QString();
    return punch;
}

// Fills the first `placed` slots, in the order hora, hora01, hora02, hora03, from the fixed day
// 08-12 and 13-17. The remaining slots stay null, and c records how many were filled. `placed`
// must stay within 0 to 4, the size of both arrays. The total is taken as given text and is not
// computed from the slots. For example, placed = 1 leaves only hora at "08:00:00", which
// dateWithOnePunch checks.
DaySheetRow sheetRow(const QDate& date, const char* total = "08:00:00", int placed = 4)
{
    DaySheetRow row;
    row.data = date;
    row.c = placed;
    const char* times[] = {"08:00:00", "12:00:00", "13:00:00", "17:00:00"};
    QString* slot[] = {&row.hora, &row.hora01, &row.hora02, &row.hora03};
    for (int i = 0; i < placed; ++i)
        *slot[i] = QString::fromLatin1(times[i]);
    row.totalhoras = QString::fromLatin1(total);
    return row;
}

// Fixed company, employee line, period line and printed date (1 April 2026), with `dates` rows on
// consecutive days from D1, each a full four-punch day. The period total is passed as text, so the
// tests can feed values the rows do not add up to.
ReportInput input(int dates, const QString& total = "176:00:00")
{
    ReportInput in{"Padaria São José",
                   "Nome do Funcionario => Ana",
                   "Relatorio de Ponto do Funcionario no Periodo: 02/03/2026 à 31/03/2026",
                   QDate(2026, 4, 1),
                   {},
                   total};
    // With 40 dates the rows run past 31 March. The layout tests care only about the count of
    // rows, not about the period line.
    for (int i = 0; i < dates; ++i)
        in.rows << sheetRow(D1.addDays(i));
    return in;
}

// A picture file: its left half red, its right half blue.
QByteArray picture(const char* format, QSize size, QImage::Format pixels = QImage::Format_RGB32)
{
    // The blue fill followed by a red left half lets the photo test find each half by colour after
    // scaling, rotation and JPEG loss. For an odd width, the integer half width makes the red part
    // the narrower one.
    QImage image(size, pixels);
    image.fill(Qt::blue);
    // The QPainter is a temporary, so it is destroyed at the end of this statement and painting is
    // finished before the image is saved.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 80 only matters for lossy formats such as JPEG; other writers ignore it.
    image.save(&buffer, format, 80);
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    // The standard CRC-32 that PNG uses for its chunk checks: reflected polynomial 0xedb88320,
    // register started at all ones and inverted at the end, processed one bit at a time.
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A small picture whose header claims another size: a few hundred bytes that say "huge".
QByteArray claimingSize(const char* format, QSize size)
{
    // Starts from a real 8 x 8 file so every byte other than the size fields stays valid. `put`
    // writes `width` bytes of `value` at offset `at`, most significant byte first when bigEndian.
    // For example, put(16, 80000, 4, true) writes 00 01 38 80.
    QByteArray bytes = picture(format, QSize(8, 8));
    const auto put = [&](qsizetype at, quint32 value, int width, bool bigEndian) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = char(value >> (8 * (bigEndian ? width - 1 - i : i)));
    };
    const QByteArrayView kind(format);
    // PNG layout: an 8-byte signature, then IHDR's length at 8, its type at 12, width at 16 and
    // height at 20. Type plus the 13 data bytes make the 17 bytes from offset 12 that the CRC at
    // 29 covers. Without recomputing the CRC, a reader would reject the chunk as corrupt before
    // the size check could run.
    if (kind == "PNG") {
        // IHDR: length, type, width, height, ..., then its CRC over type and data.
        put(16, size.width(), 4, true);
        put(20, size.height(), 4, true);
        put(29, crc32(bytes.mid(12, 17)), 4, true);
    } else if (kind == "JPEG") {
        // After the FF C0 frame marker come a 2-byte length and a 1-byte precision, so height sits
        // at +5 and width at +7, both 2 bytes big-endian. That caps the claim at 65535, which is
        // why the JPEG case uses 65000.
        const qsizetype frame = bytes.indexOf("\xff\xc0"); // marker, length, precision, then size
        put(frame + 5, size.height(), 2, true);
        put(frame + 7, size.width(), 2, true);
    } else {
        // A BMP has a 14-byte file header, then the info header's own 4-byte size field, which
        // puts width at 18 and height at 22 as little-endian 32-bit values.
        put(18, size.width(), 4, false); // BMP: the info header's width and height
        put(22, size.height(), 4, false);
    }
    return bytes;
}

// A JPEG as a phone stores a portrait: the pixels lying on their side, and an Exif
// orientation tag (6: turn a quarter clockwise to show it).
QByteArray sidewaysJpeg()
{
    // The bytes form an APP1 segment: marker, length, the Exif signature and a one-entry IFD
    // setting Orientation to 6. The stored pixels are 400 x 300. Turning them a quarter clockwise
    // gives a 300 x 400 portrait in which the red left half becomes the top half, and the photo
    // test checks exactly that.
    const QByteArray exif = QByteArray::fromHex("ffe10022"
                                                "457869660000"             // "Exif" and two zeros
                                                "4d4d002a00000008"         // big-endian TIFF header
                                                "0001"                     // one entry
                                                "011200030000000100060000" // Orientation = 6
                                                "00000000");
    const QByteArray jpeg = picture("JPEG", QSize(400, 300));
    // left(2) is the JPEG start-of-image marker. Inserting the segment right after it makes the
    // orientation tag the first segment a reader meets.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// A sheet with the given code, name and period total text, and `dates` full-day rows on
// consecutive days from D1. Fields not listed keep their defaults, so the sheet carries no
// apuração.
EmployeeSheet employee(int code, const QString& name, int dates, const QString& total)
{
    EmployeeSheet sheet{code, name, {}, total};
    for (int i = 0; i < dates; ++i)
        sheet.rows << sheetRow(D1.addDays(i));
    return sheet;
}

// Every item of a page as one line: element, place and text.
QStringList itemsOf(const ReportPage& page)
{
    // Writing out each item's name, position, size, font pixels and text makes two pages compare
    // equal only when all of these match, and a failing QCOMPARE then shows the differing line.
    QStringList lines;
    for (const ReportItem& item : page.items)
        lines << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                     .arg(item.name)
                     .arg(item.rect.left())
                     .arg(item.rect.top())
                     .arg(item.rect.width())
                     .arg(item.rect.height())
                     .arg(item.fontPixels)
                     .arg(item.text);
    return lines;
}

} // namespace

// Each private slot is one test. A slot with a _data partner runs once per row that the partner
// adds, and QFETCH and QTEST read that row's columns by name. main() runs them under a Brazilian
// default locale and an offscreen platform.
class TestPure : public QObject
{
    Q_OBJECT

private slots:
    // The day sheet of punches already in date and time order, as the punch query gives them.
    void compute_data()
    {
        // Each expected line gives the date, the four slots ('-' where empty), the day total and
        // the punch count. This is the format describe() produces for a row.
        QTest::addColumn<QVector<PunchRow>>("punches");
        QTest::addColumn<QStringList>("rows");
        const auto day = [](const QDate& date, std::initializer_list<const char*> times) {
            QVector<PunchRow> list;
            for (const char* time : times)
                list << punchAt(date, time);
            return list;
        };
        // A lone punch has no partner, so the day totals zero but the count is still 1.
        QTest::newRow("one punch")
            << day(D1, {"08:00:00"}) << QStringList{"2026-03-02 08:00:00 - - - 00:00:00 1"};
        // Only the 08-12 pair is complete, giving 4 hours. The unpaired 13:00 is still shown in
        // its slot and counted.
        QTest::newRow("three: the first pair only")
            << day(D1, {"08:00:00", "12:00:00", "13:00:00"})
            << QStringList{"2026-03-02 08:00:00 12:00:00 13:00:00 - 04:00:00 3"};
        // Each pair is cut to whole minutes on its own. 08:00:40 to 12:00:10 is 3h59m30s, which
        // becomes 239 minutes; 13:00:00 to 17:00:50 is 4h00m50s, which becomes 240. Together that
        // is 479 minutes, printed as 07:59:00.
        QTest::newRow("seconds lost per pair")
            << day(D1, {"08:00:40", "12:00:10", "13:00:00", "17:00:50"})
            << QStringList{"2026-03-02 08:00:40 12:00:10 13:00:00 17:00:50 07:59:00 4"};
        // Punches past the fourth on a date are dropped from slots, total and count: the count
        // stays 4 and the total stays 8 hours. The next date starts afresh with its own two
        // punches.
        QTest::newRow("fifth and sixth take no slot")
            << day(D1, {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00", "19:00:00"}) +
                   day(D2, {"09:00:00", "10:00:00"})
            << QStringList{"2026-03-02 08:00:00 12:00:00 13:00:00 17:00:00 08:00:00 4",
                           "2026-03-03 09:00:00 10:00:00 - - 01:00:00 2"};
        // The null time is shown as 00:00:00 and paired as midnight, so 00:00 to 12:00 adds 12
        // hours.
        QTest::newRow("no time is midnight and counts as absent")
            << day(D1, {nullptr, "12:00:00"})
            << QStringList{"2026-03-02 00:00:00 12:00:00 - - 12:00:00 2"};
        // The first pair, 00:00 to 08:00, gives 8 hours, while the second pair, 12:00 to 00:00,
        // adds nothing. The total stays 08:00:00.
        QTest::newRow("midnight in slot four adds nothing")
            << day(D1, {"00:00:00", "08:00:00", "12:00:00", "00:00:00"})
            << QStringList{"2026-03-02 00:00:00 08:00:00 12:00:00 00:00:00 08:00:00 4"};
        // Pairs never cross a date. Each date gets one lone punch and a zero total.
        QTest::newRow("night shift over two dates")
            << day(D1, {"22:00:00"}) + day(D2, {"06:00:00"})
            << QStringList{"2026-03-02 22:00:00 - - - 00:00:00 1",
                           "2026-03-03 06:00:00 - - - 00:00:00 1"};
        // No punches produce no rows at all, not an empty row.
        QTest::newRow("nothing") << QVector<PunchRow>() << QStringList();
    }

    void compute()
    {
        // Every row also carries the code and name passed to compute. The code is compared with
        // 7.0, so codigofuncionario holds a floating-point value.
        QFETCH(QVector<PunchRow>, punches);
        QStringList got;
        for (const DaySheetRow& row : DaySheetBuilder::compute(punches, 7, "Ana")) {
            QCOMPARE(row.codigofuncionario, 7.0);
            QCOMPARE(row.nomefuncionario, QString("Ana"));
            got << describe(row);
        }
        QTEST(got, "rows");
    }

    // Native error numbers of the server and of the client library, and what the user reads:
    // a Portuguese sentence for the case, then the server's own text on a line of its own.
    void databaseErrorsInPortuguese_data()
    {
        // Each code must produce text whose first line starts with the given sentence. Several
        // codes share one sentence: the client's "cannot reach" codes, the several ways a live
        // link drops, and the database-name errors that point at BANCO in Admin.ini.
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("says");
        const QString unreachable = "Não foi possível conectar ao servidor";
        const QString lost = "A conexão com o servidor do banco de dados caiu";
        const QString denied = "O servidor recusou o acesso";
        const QString database = "O banco de dados de BANCO no Admin.ini";
        const QString missing = "Falta no banco de dados uma tabela ou coluna";
        const QString tooLarge = "A foto ou os dados são grandes demais para o servidor";
        const QString busy = "Os dados estão em uso em outra estação";
        QTest::newRow("2002 no local socket") << 2002u << unreachable;
        QTest::newRow("2003 nothing listens") << 2003u << unreachable;
        QTest::newRow("2005 unknown host") << 2005u << unreachable;
        QTest::newRow("2006 server gone away") << 2006u << lost;
        QTest::newRow("2013 lost during a query") << 2013u << lost;
        QTest::newRow("1927 connection killed") << 1927u << lost;
        QTest::newRow("1053 server shutting down") << 1053u << lost;
        QTest::newRow("4031 idle link closed by MySQL") << 4031u << lost;
        QTest::newRow("1045 access denied") << 1045u << denied;
        QTest::newRow("1044 no right to the database") << 1044u << database;
        QTest::newRow("1142 command denied on a table") << 1142u << denied;
        QTest::newRow("1130 host not allowed") << 1130u << denied;
        QTest::newRow("1049 unknown database") << 1049u << database;
        QTest::newRow("1046 no database selected") << 1046u << database;
        QTest::newRow("1146 no such table") << 1146u << missing;
        QTest::newRow("1054 unknown column") << 1054u << missing;
        QTest::newRow("1406 data too long") << 1406u << "Um valor é maior do que a coluna";
        QTest::newRow("1153 packet too large") << 1153u << tooLarge;
        QTest::newRow("2020 packet too large for the client") << 2020u << tooLarge;
        QTest::newRow("1205 lock wait timeout") << 1205u << busy;
        QTest::newRow("1213 deadlock") << 1213u << busy;
        // 1064 stands for any number without a mapping of its own; it falls back to a general
        // refusal sentence.
        QTest::newRow("1064 any other") << 1064u << "O servidor do banco de dados recusou";
    }

    void databaseErrorsInPortuguese()
    {
        QFETCH(uint, code);
        QFETCH(QString, says);
        // The server text is passed unchanged. The check below requires exactly two lines, so the
        // sentence itself must contain no line break.
        const DatabaseError error(code, "the server's own text");
        const QStringList lines = error.text().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(says), qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("the server's own text"));
    }

    // Reading a column that a result does not hold is an error, never a read out of bounds.
    void missingColumnIsAnError_data()
    {
        // A QString value is looked up by name and anything else by index; the test slot branches
        // on the variant's type.
        QTest::addColumn<QVariant>("column"); // a name or an index
        QTest::newRow("name the result lacks") << QVariant("c");
        QTest::newRow("index of a name not found") << QVariant(-1);
        QTest::newRow("index past the last") << QVariant(2);
    }

    void missingColumnIsAnError()
    {
        QFETCH(QVariant, column);
        // Two columns, id and data, with one row. Column index 2 is therefore just past the end.
        SqlResult result({{"id", 3, false}, {"data", 10, false}}, {{1, QDate(2026, 3, 2)}});
        QVERIFY(result.next());
        if (column.typeId() == QMetaType::QString)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, result.value(column.toString()));
        else
            QVERIFY_THROWS_EXCEPTION(DatabaseError, result.value(column.toInt()));
        // After a failed read, the row remains current and a name in another case still finds the
        // column, so name lookup ignores case.
        QCOMPARE(result.value("DATA").toDate(), QDate(2026, 3, 2));
    }

    void readingWithoutACurrentRowIsAnError()
    {
        // Reading before the first next() or after next() has returned false throws
        // std::logic_error, not DatabaseError. Misusing the cursor is a programming error, not a
        // database one.
        SqlResult result({{"id", 3, false}}, {{1}});
        QVERIFY_THROWS_EXCEPTION(std::logic_error, result.value(0));
        QVERIFY(result.next());
        QVERIFY(!result.next());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, result.value(0));
    }

    // A name cut to the 50 characters of nomefuncionario, counted as the server counts them.
    void namesCutToTheColumn_data()
    {
        // The limit counts characters as MariaDB does, with a surrogate pair counting as one. In
        // "a pair as the 50th character", 49 letters plus the emoji are kept: 51 UTF-16 units, but
        // 50 characters. An unpaired high surrogate counts as one character and is kept.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        const QString emoji = "\U0001F600";
        QTest::newRow("60 letters") << QString(60, 'a') << QString(50, 'a');
        QTest::newRow("exactly 50") << QString(50, 'b') << QString(50, 'b');
        QTest::newRow("a pair as the 50th character")
            << QString(49, 'c') + emoji + "ddd" << QString(49, 'c') + emoji;
        QTest::newRow("a pair as the 51st character")
            << QString(50, 'e') + emoji << QString(50, 'e');
        QTest::newRow("pairs only") << emoji.repeated(60) << emoji.repeated(50);
        QTest::newRow("accented letters") << QString(55, u'ã') << QString(50, u'ã');
        QTest::newRow("a lone high surrogate at the end")
            << QString(49, 'f') + QChar(0xD83D) << QString(49, 'f') + QChar(0xD83D);
    }

    void namesCutToTheColumn()
    {
        QFETCH(QString, name);
        QTEST(Formats::leftCharacters(name, 50), "stored");
    }

    void wholeMinutesIgnoreOrderAndDropSeconds()
    {
        // 08:00:40 to 12:00:10 is 14,370 seconds, or 239 whole minutes. Seconds are dropped from
        // the difference, not from each time. Reversing the arguments gives the same 240, and
        // 59,999 ms is under a minute, so it gives 0.
        QCOMPARE(DaySheetBuilder::wholeMinutes(8 * 3600000 + 40000, 12 * 3600000 + 10000), 239);
        QCOMPARE(DaySheetBuilder::wholeMinutes(12 * 3600000, 8 * 3600000), 240);
        QCOMPARE(DaySheetBuilder::wholeMinutes(0, 59999), 0);
    }

    // What the correction grid's Data cell reads; two-digit years follow the program's clock.
    void parseDate_data()
    {
        // A two-digit year takes the century nearest to `today`. From 2026, 99 reads as 1999 (27
        // years back rather than 73 ahead) and 50 as 2050 (24 ahead rather than 76 back). From
        // 1990, 50 reads as 1950 (40 back rather than 60 ahead).
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("read"); // invalid: refused
        const QDate now(2026, 12, 12);
        QTest::newRow("short format") << "05/03/2026" << now << QDate(2026, 3, 5);
        QTest::newRow("no leading zeros, blanks around")
            << " 5/3/2026 " << now << QDate(2026, 3, 5);
        QTest::newRow("two digits, this century") << "5/3/26" << now << QDate(2026, 3, 5);
        QTest::newRow("two digits, nearer the last century")
            << "5/3/99" << now << QDate(1999, 3, 5);
        QTest::newRow("two digits, clock in 1990")
            << "5/3/50" << QDate(1990, 1, 1) << QDate(1950, 3, 5);
        QTest::newRow("two digits, clock in 2026") << "5/3/50" << now << QDate(2050, 3, 5);
        QTest::newRow("no such day") << "31/02/2026" << now << QDate();
        QTest::newRow("words") << "ontem" << now << QDate();
        QTest::newRow("empty") << "" << now << QDate();
    }

    void parseDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, today);
        QFETCH(QDate, read);
        // parseDate returns an optional. Mapping "refused" to an invalid QDate lets one column
        // hold both outcomes.
        QCOMPARE(PunchEditModel::parseDate(typed, today).value_or(QDate()), read);
    }

    void parseTime_data()
    {
        // Typed times are normalised to HH:mm:ss: a missing seconds part becomes 00 and a
        // one-digit hour gets its leading zero. 24:00 is refused here, although timeOfDay-style
        // duration parsing accepts 24 hours.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read"); // null: refused
        QTest::newRow("hours and minutes") << "07:30"
                                           << "07:30:00";
        QTest::newRow("one hour digit, blanks around") << " 8:05 "
                                                       << "08:05:00";
        QTest::newRow("with seconds") << "17:00:59"
                                      << "17:00:59";
        QTest::newRow("midnight") << "0:00"
                                  << "00:00:00";
        QTest::newRow("24:00 is no time of day") << "24:00" << QString();
        QTest::newRow("minutes past 59") << "25:99" << QString();
        QTest::newRow("letters") << "oito" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void parseTime()
    {
        QFETCH(QString, typed);
        QTEST(PunchEditModel::parseTime(typed).value_or(QString()), "read");
    }

    void durations_data()
    {
        // Hours do not wrap at 24 and are not capped at MariaDB's 838:59:59 TIME limit. A negative
        // duration gets one leading minus before the hours.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("a day") << qint64(8 * 3600 + 30 * 60) << "08:30:00";
        QTest::newRow("past 24 hours") << qint64(176 * 3600) << "176:00:00";
        QTest::newRow("past the server's ceiling") << qint64(2000 * 3600 + 59) << "2000:00:59";
        QTest::newRow("negative") << qint64(-(3600 + 15 * 60)) << "-01:15:00";
    }

    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(Formats::durationText(seconds), text);
        // Parsing the printed text back must give the same value in milliseconds, negative and
        // large cases included, so the two functions are inverses on these inputs.
        QCOMPARE(Formats::timeTextMsecs(text).value_or(-1), seconds * 1000);
    }

    void timeTexts_data()
    {
        // Durations need exactly three parts. A fraction of seconds rounds to the millisecond:
        // 40.5006 s is 40,500.6 ms, which rounds to 40,501, giving 28,840,501 in all. 24:00:00 is
        // a valid duration of 86,400,000 ms but no time of day, so longTime of the invalid time
        // prints nothing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("msecs"); // -1: unreadable
        QTest::addColumn<QString>("timeOfDay");
        QTest::newRow("a time of day") << "08:00:40" << qint64(28840000) << "08:00:40";
        QTest::newRow("fraction rounds") << "08:00:40.5006" << qint64(28840501) << "08:00:40";
        QTest::newRow("24 hours is no time of day") << "24:00:00" << qint64(86400000) << "";
        QTest::newRow("minutes past 59") << "08:60:00" << qint64(-1) << "";
        QTest::newRow("two parts") << "08:00" << qint64(-1) << "";
        QTest::newRow("null") << QString() << qint64(-1) << "";
    }

    void timeTexts()
    {
        QFETCH(QString, text);
        QTEST(Formats::timeTextMsecs(text).value_or(-1), "msecs");
        QTEST(Formats::longTime(Formats::timeOfDay(text)), "timeOfDay");
    }

    void shortDateIsBrazilian()
    {
        // The expected texts read day/month/year, and an invalid date prints as an empty string
        // rather than a placeholder.
        QCOMPARE(Formats::shortDate(QDate(2026, 3, 5)), QString("05/03/2026"));
        QCOMPARE(Formats::shortDate(QDate()), QString());
        QCOMPARE(Formats::longTime(QTime(7, 5)), QString("07:05:00"));
        // columnTitle returns the title at the index for the display role and centre alignment for
        // the alignment role. An index past the list gives an invalid QVariant, which a header
        // model can hand back as "no data".
        QCOMPARE(Formats::columnTitle({"Data", "Hora"}, 1, Qt::DisplayRole).toString(),
                 QString("Hora"));
        QCOMPARE(Formats::columnTitle({"Data"}, 0, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        QVERIFY(!Formats::columnTitle({"Data"}, 1, Qt::DisplayRole).isValid());
    }

    // Every :name outside quotes and comments becomes '?', and the name at each is listed.
    void placeholders_data()
    {
        // The names are listed in order of appearance, one per '?', with repeats kept. A name used
        // twice therefore binds its value at both positions.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("names, case kept")
            << "SELECT * FROM t WHERE a=:A and b = :b_2"
            << "SELECT * FROM t WHERE a=? and b = ?" << QStringList{"A", "b_2"};
        QTest::newRow("a name twice") << "WHERE a >= :D AND b <= :D"
                                      << "WHERE a >= ? AND b <= ?" << QStringList{"D", "D"};
        QTest::newRow("single quotes") << "SELECT ':x', :y"
                                       << "SELECT ':x', ?" << QStringList{"y"};
        QTest::newRow("double quotes") << "time_format(t, \"%H:%i\") = :t"
                                       << "time_format(t, \"%H:%i\") = ?" << QStringList{"t"};
        QTest::newRow("back quotes") << "SELECT `a:b` FROM t WHERE c = :c"
                                     << "SELECT `a:b` FROM t WHERE c = ?" << QStringList{"c"};
        QTest::newRow("escaped quote") << "SELECT 'it\\'s :no', :yes"
                                       << "SELECT 'it\\'s :no', ?" << QStringList{"yes"};
        QTest::newRow("doubled quote") << "SELECT 'it''s :no', :yes"
                                       << "SELECT 'it''s :no', ?" << QStringList{"yes"};
        // Neither '::' nor ':=' starts a placeholder; only a colon followed directly by a name
        // does.
        QTest::newRow("double colon") << "SELECT a::b, :c"
                                      << "SELECT a::b, ?" << QStringList{"c"};
        QTest::newRow("assignment") << "SET @a := :v"
                                    << "SET @a := ?" << QStringList{"v"};
        QTest::newRow("line comment") << "SELECT :a -- :b\n, :c"
                                      << "SELECT ? -- :b\n, ?" << QStringList{"a", "c"};
        QTest::newRow("hash comment") << "SELECT :a # :b"
                                      << "SELECT ? # :b" << QStringList{"a"};
        QTest::newRow("block comment") << "SELECT /* :b */ :a"
                                       << "SELECT /* :b */ ?" << QStringList{"a"};
        // In MariaDB, '--' begins a comment only when a blank follows it. Without one, the scan
        // goes on and still finds :a.
        QTest::newRow("minus minus is no comment without a blank")
            << "SELECT 1--:a"
            << "SELECT 1--?" << QStringList{"a"};
        QTest::newRow("time literal") << "SELECT '08:00:00'"
                                      << "SELECT '08:00:00'" << QStringList{};
    }

    void placeholders()
    {
        QFETCH(QString, sql);
        QStringList names;
        QTEST(positionalSql(sql, &names), "positional");
        QTEST(names, "names");
    }

    // A photo is turned upright, fits the terminal's box keeping its proportions, and is
    // stored as JPEG; anything else is refused with a reason.
    void photos_data()
    {
        // The expected sizes imply a box 160 wide and 137 high. 640 x 480 scales by a quarter to
        // 160 x 120. 400 x 400 is held by the height, giving 137 x 137. The upright 300 x 400
        // becomes 137 high and 300 x 137 / 400 = 102.75 wide, rounded down to 102.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("stored"); // empty: refused
        QTest::addColumn<QString>("refusal");
        QTest::newRow("small PNG keeps its size")
            << picture("PNG", QSize(120, 130)) << QSize(120, 130) << "";
        QTest::newRow("BMP scaled down")
            << picture("BMP", QSize(400, 400)) << QSize(137, 137) << "";
        QTest::newRow("wide JPEG") << picture("JPEG", QSize(640, 480)) << QSize(160, 120) << "";
        // Decoded whole it would pass the decoder's memory limit: it is decoded small.
        QTest::newRow("8000 x 6000 phone JPEG")
            << picture("JPEG", QSize(8000, 6000), QImage::Format_RGB888) << QSize(160, 120) << "";
        QTest::newRow("sideways phone JPEG turned upright")
            << sidewaysJpeg() << QSize(102, 137) << "";
        QTest::newRow("text") << QByteArray("isto não é uma foto\n") << QSize()
                              << "Não foi possível ler";
        QTest::newRow("truncated PNG")
            << picture("PNG", QSize(300, 300)).left(200) << QSize() << "Não foi possível ler";
        QTest::newRow("a picture in another format")
            << picture("PPM", QSize(40, 40)) << QSize() << "Não foi possível ler";
        // One byte over the limit, plus the small BMP in front of the noise. The fixed seed makes
        // the bytes the same on every run. Filling size/4 words covers the whole buffer because
        // MaxFileBytes + 1 is then a multiple of four only if the limit leaves no remainder; any
        // trailing bytes stay uninitialised but still count toward the size.
        QByteArray noise(PhotoImport::MaxFileBytes + 1, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::newRow("over 20 MB")
            << picture("BMP", QSize(10, 10)) + noise << QSize() << "mais de 20 MB";
        // Refused by the size in the header, before any decoding.
        const QString huge = "mais de 100 megapixels";
        // 80,000 squared is 6.4 billion pixels. Only the header has to claim it, so the refusal
        // must come from the declared size before any pixels are decoded.
        QTest::newRow("PNG header of 80000 x 80000")
            << claimingSize("PNG", QSize(80000, 80000)) << QSize() << huge;
        QTest::newRow("JPEG header of 65000 x 65000")
            << claimingSize("JPEG", QSize(65000, 65000)) << QSize() << huge;
        QTest::newRow("BMP header of 12000 x 12000")
            << claimingSize("BMP", QSize(12000, 12000)) << QSize() << huge;
        // 10,001 x 10,000 is 100,010,000 pixels, just over 100 megapixels.
        QTest::newRow("PNG header of 10001 x 10000")
            << claimingSize("PNG", QSize(10001, 10000)) << QSize() << huge;
        // Exactly 100,000,000 pixels passes the header check. The file still holds only 8 x 8
        // pixels of data, so decoding fails, and the expected refusal shows the limit is strict
        // "more than".
        QTest::newRow("PNG header of 10000 x 10000, then too few pixels")
            << claimingSize("PNG", QSize(10000, 10000)) << QSize() << "Não foi possível ler";
    }

    void photos()
    {
        QFETCH(QByteArray, file);
        QFETCH(QSize, stored);
        QTemporaryDir dir;
        // fromFile takes a path, so each case is written to a fresh temporary directory that is
        // removed when `dir` goes out of scope.
        QFile out(dir.filePath("foto"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const PhotoImport::Result photo = PhotoImport::fromFile(out.fileName());
        // An invalid expected size marks a refusal row. Only those rows are required to have the
        // refusal column read and to return no JPEG bytes.
        if (!stored.isValid()) {
            QFETCH(QString, refusal);
            QVERIFY2(photo.error.contains(refusal), qPrintable(photo.error));
            QVERIFY(photo.jpeg.isNull());
            return;
        }
        QVERIFY2(photo.ok(), qPrintable(photo.error));
        // Whatever the input format, the stored result must begin with the JPEG start-of-image
        // marker and stay under 20 KB.
        QVERIFY(photo.jpeg.startsWith("\xff\xd8")); // JPEG
        QVERIFY(photo.jpeg.size() < 20 * 1024);
        const QImage image = QImage::fromData(photo.jpeg);
        QCOMPARE(image.size(), stored);
        // The red half: on the left, or on top once a sideways photo is turned.
        const bool turned =
            QTest::currentDataTag() == QByteArray("sideways phone JPEG turned upright");
        // Points are sampled 5 pixels in from the edges, away from the blurred seam between the
        // halves. The loose bounds (above 200, below 80) allow for JPEG colour loss.
        const QPoint red = turned ? QPoint(stored.width() / 2, 5) : QPoint(5, stored.height() / 2);
        const QPoint blue = turned ? QPoint(stored.width() / 2, stored.height() - 5)
                                   : QPoint(stored.width() - 5, stored.height() / 2);
        QVERIFY(QColor(image.pixel(red)).red() > 200 && QColor(image.pixel(red)).blue() < 80);
        QVERIFY(QColor(image.pixel(blue)).blue() > 200 && QColor(image.pixel(blue)).red() < 80);
    }

    // A path that cannot be opened yields a Result whose ok() is false.
    void missingPhotoFileIsRefused() { QVERIFY(!PhotoImport::fromFile("/nao/existe.jpg").ok()); }

    // The report's pages.

    void dateWithOnePunch()
    {
        // A date with a single punch and a zero total. Only the first time slot is filled; the
        // three later time items print empty, and rldbtxthora03 shows the day total.
        ReportInput in = input(0);
        in.rows << sheetRow(D1, "00:00:00", 1);
        const ReportPage page = ReportLayout::prepare(in).front();
        QCOMPARE(page.find("RLDBText2")->text, QString("02/03/2026"));
        QCOMPARE(page.find("rldbtxthora")->text, QString("08:00:00"));
        QCOMPARE(page.find("rldbtxthora1")->text, QString());
        QCOMPARE(page.find("rldbtxthora2")->text, QString());
        QCOMPARE(page.find("rldbtxthora02")->text, QString());
        QCOMPARE(page.find("rldbtxthora03")->text, QString("00:00:00"));
        // texts() is matched on whole texts: no item reads just "Assinatura", but one reads
        // "Assinatura Funcionário".
        QVERIFY(!page.texts().contains("Assinatura") &&
                page.texts().contains("Assinatura Funcionário"));
    }

    void threeDatesThreeBlocks()
    {
        const QVector<ReportPage> pages = ReportLayout::prepare(input(3));
        QCOMPARE(pages.size(), 1);
        const ReportPage& page = pages.front();
        // Each date forms its own block: a line, seven column headers and one detail row. Three
        // dates therefore give 3 lines, 21 headers and 3 date texts on a single page.
        QCOMPARE(page.count("RLGroup1"), 3);    // each block starts with its line
        QCOMPARE(page.count("RLBand3"), 3 * 7); // and its column headers
        QCOMPARE(page.count("RLDBText2"), 3);
        // The summary counts dates, the page info reads "Pagina: 1", the printed date comes from
        // ReportInput, and the company is drawn at 15 pixels.
        QCOMPARE(page.find("RLSystemInfo3")->text, QString("Quantidade de Resgistros => 3"));
        QCOMPARE(page.find("RLSystemInfo2")->text, QString("Pagina: 1"));
        QCOMPARE(page.find("RLSystemInfo1")->text, QString("Data: 01/04/2026"));
        QCOMPARE(page.find("RLDBText4")->text, QString("Padaria São José"));
        QCOMPARE(page.find("RLDBText4")->fontPixels, 15);
    }

    void bandsStayInsideTheMargins()
    {
        // Sixty dates span several pages. Every item on every page must keep within the top,
        // bottom and left margins of the page size.
        for (const ReportPage& page : ReportLayout::prepare(input(60)))
            for (const ReportItem& item : page.items) {
                QVERIFY(item.rect.top() >= ReportLayout::Margin);
                QVERIFY(item.rect.bottom() <=
                        ReportLayout::PageSize.height() - ReportLayout::Margin);
                QVERIFY(item.rect.left() >= ReportLayout::Margin);
            }
    }

    void threePages()
    {
        // Forty dates take three pages. The page item on the first page reads "Pagina: 3", which
        // is the report's page count, not the page's own number.
        const QVector<ReportPage> pages = ReportLayout::prepare(input(40));
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].find("RLSystemInfo2")->text, QString("Pagina: 3"));
        for (int p = 1; p < 3; ++p) {
            // Only the first page has the title band and the employee line. The later pages begin
            // directly with a date block.
            QVERIFY(!pages[p].find("RLBand1") && !pages[p].find("RLLabel1"));
            QCOMPARE(pages[p].items.front().name, QString("RLGroup1")); // a block begins the page
        }
        int details = 0, headers = 0;
        for (const ReportPage& page : pages) {
            details += page.count("RLDBText2");
            headers += page.count("RLGroup1");
        }
        QCOMPARE(details, 40);
        // A header that would stand alone at a page's foot (page 2 leaves room for it, not
        // for its line) starts the next page instead: one header a date, and every page
        // ends with a line under a date.
        QCOMPARE(headers, 40);
        // The first two pages both end on the line under a date, never on a header left without
        // its date.
        for (int p = 0; p < 2; ++p)
            QCOMPARE(pages[p].items.back().name, QString("RLBand4"));
        QCOMPARE(pages[2].find("RLSystemInfo3")->text, QString("Quantidade de Resgistros => 40"));
    }

    void summaryMovesToANewPageWhenItDoesNotFit()
    {
        // Page 1 holds 16 blocks and leaves 19 pixels: less than the summary's 21.
        const QVector<ReportPage> pages = ReportLayout::prepare(input(16));
        // The second page holds only the three summary items.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[1].items.size(), 3);
        QVERIFY(pages[1].find("RLSystemInfo3"));
        QCOMPARE(pages[0].find("RLSystemInfo2")->text, QString("Pagina: 2"));
    }

    void periodTotalUnderTheDayTotalColumn_data()
    {
        QTest::addColumn<QString>("total");
        QTest::newRow("past 24 hours") << "176:00:00";
        QTest::newRow("past the server's ceiling") << "2000:00:00";
        QTest::newRow("empty prints blank") << "";
    }

    void periodTotalUnderTheDayTotalColumn()
    {
        QFETCH(QString, total);
        // The period total is printed exactly as given, whether it is past 24 hours, past
        // MariaDB's TIME limit or empty. Its label must start within one pixel of the day total
        // column, so the two read as one column.
        const ReportPage page = ReportLayout::prepare(input(2, total)).front();
        const ReportItem* label = page.find("RLLabel3");
        QCOMPARE(label->text, total);
        const ReportItem* column = page.find("rldbtxthora03");
        QVERIFY(qAbs(label->rect.left() - column->rect.left()) <= 1);
    }

    // Every employee's report in one document.

    // Each report is laid out as it is alone: its own title band on a new page, its own
    // "Pagina: N" and its own summary; the names left out come last.
    void documentHoldsEachReportAsAlone()
    {
        // Eleven pages are not expected: the count is Ana's 40 dates on 3 pages, Bia's 1 date on 1
        // page, Caio's 16 dates on 2 pages (the summary moves, as in
        // summaryMovesToANewPageWhenItDoesNotFit), and 1 page for the two names left out.
        DocumentInput in{"Padaria São José", D1, D1.addDays(60), QDate(2026, 4, 1), {}, {}, 0, {}};
        in.sheets << employee(3, "Ana Lima", 40, "320:00:00") << employee(1, "Bia Souza", 1, "")
                  << employee(2, "Caio <b>Prado</b>", 16, "128:00:00");
        in.leftOut << "Davi Rocha"
                   << "Érica Simões";
        const QVector<ReportPage> pages = ReportLayout::prepareDocument(in);
        QCOMPARE(pages.size(), 3 + 1 + 2 + 1);

        // The pages are walked in the order of in.sheets, so the document keeps the given order
        // (codes 3, 1, 2) rather than sorting. Each sheet's pages must match, item for item, the
        // pages prepare() builds for that sheet alone.
        qsizetype at = 0;
        for (const EmployeeSheet& sheet : in.sheets) {
            const QVector<ReportPage> alone =
                ReportLayout::prepare({in.company, ReportLayout::employeeLine(sheet.name),
                                       ReportLayout::periodLine(in.first, in.last), in.printed,
                                       sheet.rows, sheet.periodTotal});
            for (const ReportPage& page : alone)
                QCOMPARE(itemsOf(pages[at++]), itemsOf(page));
        }
        const auto first = [&](int page, const char* name) { return pages[page].find(name)->text; };
        QCOMPARE(first(0, "RLLabel1"), QString("Nome do Funcionario => Ana Lima"));
        QCOMPARE(first(0, "RLSystemInfo2"), QString("Pagina: 3"));
        QCOMPARE(first(2, "RLSystemInfo3"), QString("Quantidade de Resgistros => 40"));
        QCOMPARE(first(3, "RLLabel1"), QString("Nome do Funcionario => Bia Souza"));
        QCOMPARE(first(3, "RLSystemInfo2"), QString("Pagina: 1"));
        QCOMPARE(first(3, "RLSystemInfo3"), QString("Quantidade de Resgistros => 1"));
        // The name is kept as literal text, markup included.
        QCOMPARE(first(4, "RLLabel1"), QString("Nome do Funcionario => Caio <b>Prado</b>"));
        QCOMPARE(first(4, "RLSystemInfo2"), QString("Pagina: 2"));
        QCOMPARE(first(5, "RLLabel3"), QString("128:00:00"));
        // The period line is built from first and last. D1 plus 60 days is 1 May 2026.
        QCOMPARE(first(4, "RLLabel2"),
                 QString("Relatorio de Ponto do Funcionario no Periodo: 02/03/2026 à 01/05/2026"));

        const ReportPage& last = pages.back();
        // The left-out page repeats the period line and the company but has no page number and no
        // employee line. Its names appear in the given order.
        QCOMPARE(first(6, "LeftOutHeading"),
                 QString("Funcionários ativos sem batidas no período:"));
        QCOMPARE(first(6, "RLLabel2"), first(4, "RLLabel2"));
        QCOMPARE(first(6, "RLDBText4"), QString("Padaria São José"));
        QVERIFY(!last.find("RLSystemInfo2") && !last.find("RLLabel1"));
        QStringList names;
        for (const ReportItem& item : last.items)
            if (item.name == u"LeftOutName")
                names << item.text;
        QCOMPARE(names, in.leftOut);
    }

    void leftOutPages_data()
    {
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<int>("extraPages"); // after the report
        // Thirty-two names fill one page exactly, and a thirty-third starts another. No row may
        // pass the bottom margin.
        QTest::newRow("nobody left out: no page") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("a page full") << 32 << 1;
        QTest::newRow("one more goes on") << 33 << 2;
    }

    void leftOutPages()
    {
        QFETCH(int, leftOut);
        // A single one-date employee, so the report itself always takes exactly one page and any
        // further pages hold left-out names.
        DocumentInput in{"Padaria", D1, D1, QDate(2026, 4, 1), {employee(1, "Ana", 1, "")},
                         {},        0,  {}};
        for (int i = 0; i < leftOut; ++i)
            in.leftOut << QStringLiteral("Funcionário %1").arg(i);
        const QVector<ReportPage> pages = ReportLayout::prepareDocument(in);
        QFETCH(int, extraPages);
        QCOMPARE(pages.size(), 1 + extraPages);
        int names = 0;
        for (const ReportPage& page : pages) {
            names += page.count("LeftOutName");
            for (const ReportItem& item : page.items)
                QVERIFY(item.rect.bottom() <=
                        ReportLayout::PageSize.height() - ReportLayout::Margin);
        }
        QCOMPARE(names, leftOut);
    }

    // The spreadsheet file.

    void csvTextFields_data()
    {
        // A field is quoted when it holds the ';' separator, a quote, a line feed or a carriage
        // return, and its quotes are doubled. Text that would start a formula (=, +, -, @, tab or
        // CR) gets a leading apostrophe and quotes. That also applies after leading blanks, a
        // no-break space or a line break, since a spreadsheet skips them. Blanks before plain
        // text, or blanks alone, stay as they are.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Ana Lima"
                               << "Ana Lima";
        QTest::newRow("accents stay") << "João Conceição"
                                      << "João Conceição";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("separator") << "Lima; Ana"
                                   << "\"Lima; Ana\"";
        QTest::newRow("quotes doubled") << "Ana \"Aninha\""
                                        << "\"Ana \"\"Aninha\"\"\"";
        QTest::newRow("line break") << "Ana\nLima"
                                    << "\"Ana\nLima\"";
        QTest::newRow("carriage return inside") << "Ana\rLima"
                                                << "\"Ana\rLima\"";
        QTest::newRow("equals") << "=SOMA(A1:A9)"
                                << "\"'=SOMA(A1:A9)\"";
        QTest::newRow("plus") << "+55 11"
                              << "\"'+55 11\"";
        QTest::newRow("minus") << "-2+3"
                               << "\"'-2+3\"";
        QTest::newRow("at") << "@SOMA(1)"
                            << "\"'@SOMA(1)\"";
        QTest::newRow("tab") << "\tAna"
                             << "\"'\tAna\"";
        QTest::newRow("carriage return first") << "\rAna"
                                               << "\"'\rAna\"";
        QTest::newRow("formula with quotes and separator")
            << "=HYPERLINK(\"http://x\";\"y\")"
            << "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"";
        QTest::newRow("sign further in is no formula") << "Ana-Maria = chefe"
                                                       << "Ana-Maria = chefe";
        // A spreadsheet skips the blanks before a formula.
        QTest::newRow("blanks before equals") << "  =SOMA(A1:A9)"
                                              << "\"'  =SOMA(A1:A9)\"";
        QTest::newRow("blank before plus") << " +55 11"
                                           << "\"' +55 11\"";
        QTest::newRow("no-break space before minus") << "\u00a0-2+3"
                                                     << "\"'\u00a0-2+3\"";
        QTest::newRow("line break before at") << "\n@SOMA(1)"
                                              << "\"'\n@SOMA(1)\"";
        QTest::newRow("blank before tab") << " \tAna"
                                          << "\"' \tAna\"";
        QTest::newRow("blanks before a name") << "  Ana Lima"
                                              << "  Ana Lima";
        QTest::newRow("blanks only") << "   "
                                     << "   ";
    }

    void csvTextFields()
    {
        QFETCH(QString, text);
        QTEST(DaySheetCsv::textField(text), "field");
    }

    void csvDecimalHours_data()
    {
        // Hours are rounded to hundredths, half up, and written with a decimal comma. 17 s is
        // 0.0047 h, which gives 0,00. 18 s is exactly 0.005 h, which gives 0,01. 54 s is 0.015 h,
        // which gives 0,02. 7h59m is 7.983 h, which gives 7,98.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("hours");
        QTest::newRow("nothing") << qint64(0) << "0,00";
        QTest::newRow("seven fifty-nine") << qint64(7 * 3600 + 59 * 60) << "7,98";
        QTest::newRow("eight and a half") << qint64(8 * 3600 + 30 * 60) << "8,50";
        QTest::newRow("below a half hundredth") << qint64(17) << "0,00";
        QTest::newRow("a half hundredth rounds up") << qint64(18) << "0,01";
        QTest::newRow("1.5 hundredths rounds up") << qint64(54) << "0,02";
        QTest::newRow("past the server's ceiling") << qint64(2000 * 3600 + 30 * 60) << "2000,50";
    }

    void csvDecimalHours()
    {
        QFETCH(qint64, seconds);
        QTEST(DaySheetCsv::decimalHours(seconds), "hours");
    }

    // The file's exact bytes: byte-order mark, header, CRLF, a row a date, a total row an
    // employee with its own seconds, and names that need quotes or look like formulas.
    void csvBytes()
    {
        // The name starts with '=', holds quotes and the separator, so every row repeats it with
        // an apostrophe, enclosing quotes and doubled quotes.
        EmployeeSheet first{7, "=Conceição \"Ana\"; Lima", {}, "07:59:00"};
        // These times match the "seconds lost per pair" compute case, whose total is 07:59:00.
        DaySheetRow row = sheetRow(D1, "07:59:00");
        row.hora = "08:00:40";
        row.hora01 = "12:00:10";
        row.hora03 = "17:00:50";
        first.rows << row << sheetRow(D2, "00:00:00", 1);
        // The apuração of the date goes after the day sheet's columns of that date; a date of
        // the apuração without a day sheet row only counts in the totals.
        ApuracaoDay normal;
        normal.date = D1;
        normal.kind = DayKind::Normal;
        normal.expected = 8 * 3600 + 48 * 60;
        normal.worked = normal.workedReduced = 8 * 3600;
        normal.missing = 48 * 60;
        normal.bankBalance = -48 * 60;
        normal.flags = QStringList{"ímpar", "interjornada"};
        // The third date has no day sheet row, so its figures appear only in the totals. Missing
        // time becomes 0:48 + 8:48 = 9:36, and the expected total 2 x 8:48 = 17:36.
        ApuracaoDay absent = normal;
        absent.date = D1.addDays(2);
        absent.worked = absent.workedReduced = 0;
        absent.missing = absent.expected;
        absent.bankBalance = -(9 * 3600 + 36 * 60);
        absent.flags = QStringList{"falta"};
        ApuracaoResult apuracao{{normal, absent}, {}};
        apuracao.totals.expected = 2 * normal.expected;
        apuracao.totals.worked = apuracao.totals.workedReduced = normal.worked;
        apuracao.totals.missing = normal.missing + absent.missing;
        apuracao.totals.bankBalance = absent.bankBalance;
        first.apuracao = apuracao;
        // A long period: the total as the report prints it, past 838 hours.
        EmployeeSheet second{12, "Érica Simões", {sheetRow(D1)}, "839:00:30"};
        // The UTF-8 byte-order mark lets a spreadsheet read the accents. Apuração durations print
        // hours without a leading zero (8:48:00), unlike the day sheet times, and flags are joined
        // with ", ". A row with no apuração, and every row of the second employee, leaves those
        // columns empty but still writes every separator.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "Código;Nome do Funcionário;Data;Chegada Manhã;Saída Almoço;Retorno Almoço;"
            "Saída Tarde;Total de Horas;Total em Horas Decimais;Tipo do Dia;Previsto;Trabalhado;"
            "Noturno;Noturno Reduzido;Trabalhado com Redução;Extra 50%;Extra 100%;Faltante;"
            "Saldo do Banco;Ocorrências\r\n"
            "7;\"'=Conceição \"\"Ana\"\"; Lima\";02/03/2026;08:00:40;12:00:10;13:00:00;17:00:50;"
            "07:59:00;7,98;normal;8:48:00;8:00:00;0:00:00;0:00:00;8:00:00;0:00:00;0:00:00;"
            "0:48:00;-0:48:00;ímpar, interjornada\r\n"
            "7;\"'=Conceição \"\"Ana\"\"; Lima\";03/03/2026;08:00:00;;;;00:00:00;0,00;;;;;;;;;;;"
            "\r\n"
            "7;\"'=Conceição \"\"Ana\"\"; Lima\";Total;;;;;07:59:00;7,98;;17:36:00;8:00:00;"
            "0:00:00;0:00:00;8:00:00;0:00:00;0:00:00;9:36:00;-9:36:00;\r\n"
            "12;Érica "
            "Simões;02/03/2026;08:00:00;12:00:00;13:00:00;17:00:00;08:00:00;8,00;;;;;;;;;;;"
            "\r\n"
            "12;Érica Simões;Total;;;;;839:00:30;839,01;;;;;;;;;;;\r\n";
        QCOMPARE(DaySheetCsv::bytes({first, second}), expected);
    }

    void pdfHoldsTheTexts()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("relatorio.pdf");
        // Uses the same 40 dates as threePages, so the PDF must also have three pages.
        QVERIFY(ReportPainter::writePdf(pdf, ReportLayout::prepare(input(40))));
        QProcess text;
        // pdftotext and pdfinfo must be on the PATH. If either cannot start, waitForFinished
        // returns false and the test fails.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so three form feeds mean three pages.
        QCOMPARE(out.count(u'\f'), 3); // three pages
        for (const char* expected :
             {"Padaria São José", "Nome do Funcionario => Ana", "Pagina: 3", "H.Retorno Almoço",
              "Assinatura Funcionário", "Quantidade de Resgistros => 40", "176:00:00", "17:00:00"})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        // pdfinfo reports the page size in points, and 842 x 595 is A4 lying on its side.
        QVERIFY(info.readAllStandardOutput().contains("842 x 595")); // A4 landscape, points
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start without a display. An explicit
    // QT_QPA_PLATFORM is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QImage and QPainter text, used by the picture fixtures and the report painter, need a
    // QGuiApplication rather than a QCoreApplication.
    QGuiApplication app(argc, argv);
    // Set before any test runs, so code that formats with the default locale follows the Brazilian
    // Portuguese conventions that the expected texts use.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestPure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pure.moc"
