// The pure code, tested without a server: the day sheet's computation, what the correction
// grid reads from typed text, durations and formats, the placeholder scanner and the report's
// pages and PDF. Runs in a second: build/tests/tst_pure, no MariaDB needed.
#include "correction/PunchEditModel.h"
#include "db/DatabaseError.h"
#include "db/Formats.h"
#include "db/PreparedStatement.h"
#include "db/SqlResult.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"
#include "tests/DaySheetText.h"
#include "timesheet/DaySheetBuilder.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate D1(2026, 3, 2), D2(2026, 3, 3);

PunchRow punchAt(const QDate& date, const char* hora)
{
    PunchRow punch;
    punch.data = date;
    punch.hora = hora ? QString::fromLatin1(hora) : QString();
    return punch;
}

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

ReportInput input(int dates, const QString& total = "176:00:00")
{
    ReportInput in{"Padaria São José",
                   "Nome do Funcionario => Ana",
                   "Relatorio de Ponto do Funcionario no Periodo: 02/03/2026 à 31/03/2026",
                   QDate(2026, 4, 1),
                   {},
                   total};
    for (int i = 0; i < dates; ++i)
        in.rows << sheetRow(D1.addDays(i));
    return in;
}

} // namespace

class TestPure : public QObject
{
    Q_OBJECT

private slots:
    // The day sheet of punches already in date and time order, as the punch query gives them.
    void compute_data()
    {
        QTest::addColumn<QVector<PunchRow>>("punches");
        QTest::addColumn<QStringList>("rows");
        const auto day = [](const QDate& date, std::initializer_list<const char*> times) {
            QVector<PunchRow> list;
            for (const char* time : times)
                list << punchAt(date, time);
            return list;
        };
        QTest::newRow("one punch")
            << day(D1, {"08:00:00"}) << QStringList{"2026-03-02 08:00:00 - - - 00:00:00 1"};
        QTest::newRow("three: the first pair only")
            << day(D1, {"08:00:00", "12:00:00", "13:00:00"})
            << QStringList{"2026-03-02 08:00:00 12:00:00 13:00:00 - 04:00:00 3"};
        QTest::newRow("seconds lost per pair")
            << day(D1, {"08:00:40", "12:00:10", "13:00:00", "17:00:50"})
            << QStringList{"2026-03-02 08:00:40 12:00:10 13:00:00 17:00:50 07:59:00 4"};
        QTest::newRow("fifth and sixth take no slot")
            << day(D1, {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00", "19:00:00"}) +
                   day(D2, {"09:00:00", "10:00:00"})
            << QStringList{"2026-03-02 08:00:00 12:00:00 13:00:00 17:00:00 08:00:00 4",
                           "2026-03-03 09:00:00 10:00:00 - - 01:00:00 2"};
        QTest::newRow("no time is midnight and counts as absent")
            << day(D1, {nullptr, "12:00:00"})
            << QStringList{"2026-03-02 00:00:00 12:00:00 - - 12:00:00 2"};
        QTest::newRow("midnight in slot four adds nothing")
            << day(D1, {"00:00:00", "08:00:00", "12:00:00", "00:00:00"})
            << QStringList{"2026-03-02 00:00:00 08:00:00 12:00:00 00:00:00 08:00:00 4"};
        QTest::newRow("night shift over two dates")
            << day(D1, {"22:00:00"}) + day(D2, {"06:00:00"})
            << QStringList{"2026-03-02 22:00:00 - - - 00:00:00 1",
                           "2026-03-03 06:00:00 - - - 00:00:00 1"};
        QTest::newRow("nothing") << QVector<PunchRow>() << QStringList();
    }

    void compute()
    {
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
        QTest::newRow("1044 no right to the database") << 1044u << denied;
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
        QTest::newRow("1064 any other") << 1064u << "O servidor do banco de dados recusou";
    }

    void databaseErrorsInPortuguese()
    {
        QFETCH(uint, code);
        QFETCH(QString, says);
        const DatabaseError error(code, "the server's own text");
        const QStringList lines = error.text().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(says), qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("the server's own text"));
    }

    // Reading a column that a result does not hold is an error, never a read out of bounds.
    void missingColumnIsAnError_data()
    {
        QTest::addColumn<QVariant>("column"); // a name or an index
        QTest::newRow("name the result lacks") << QVariant("c");
        QTest::newRow("index of a name not found") << QVariant(-1);
        QTest::newRow("index past the last") << QVariant(2);
    }

    void missingColumnIsAnError()
    {
        QFETCH(QVariant, column);
        SqlResult result({{"id", 3, false}, {"data", 10, false}}, {{1, QDate(2026, 3, 2)}});
        QVERIFY(result.next());
        if (column.typeId() == QMetaType::QString)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, result.value(column.toString()));
        else
            QVERIFY_THROWS_EXCEPTION(DatabaseError, result.value(column.toInt()));
        QCOMPARE(result.value("DATA").toDate(), QDate(2026, 3, 2));
    }

    void readingWithoutACurrentRowIsAnError()
    {
        SqlResult result({{"id", 3, false}}, {{1}});
        QVERIFY_THROWS_EXCEPTION(std::logic_error, result.value(0));
        QVERIFY(result.next());
        QVERIFY(!result.next());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, result.value(0));
    }

    // A name cut to the 50 characters of nomefuncionario, counted as the server counts them.
    void namesCutToTheColumn_data()
    {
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
        QCOMPARE(DaySheetBuilder::wholeMinutes(8 * 3600000 + 40000, 12 * 3600000 + 10000), 239);
        QCOMPARE(DaySheetBuilder::wholeMinutes(12 * 3600000, 8 * 3600000), 240);
        QCOMPARE(DaySheetBuilder::wholeMinutes(0, 59999), 0);
    }

    // What the correction grid's Data cell reads; two-digit years follow the program's clock.
    void parseDate_data()
    {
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
        QCOMPARE(PunchEditModel::parseDate(typed, today).value_or(QDate()), read);
    }

    void parseTime_data()
    {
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
        QCOMPARE(Formats::timeTextMsecs(text).value_or(-1), seconds * 1000);
    }

    void timeTexts_data()
    {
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
        QCOMPARE(Formats::shortDate(QDate(2026, 3, 5)), QString("05/03/2026"));
        QCOMPARE(Formats::shortDate(QDate()), QString());
        QCOMPARE(Formats::longTime(QTime(7, 5)), QString("07:05:00"));
        QCOMPARE(Formats::columnTitle({"Data", "Hora"}, 1, Qt::DisplayRole).toString(),
                 QString("Hora"));
        QCOMPARE(Formats::columnTitle({"Data"}, 0, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        QVERIFY(!Formats::columnTitle({"Data"}, 1, Qt::DisplayRole).isValid());
    }

    // Every :name outside quotes and comments becomes '?', and the name at each is listed.
    void placeholders_data()
    {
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

    // The report's pages.

    void dateWithOnePunch()
    {
        ReportInput in = input(0);
        in.rows << sheetRow(D1, "00:00:00", 1);
        const ReportPage page = ReportLayout::prepare(in).front();
        QCOMPARE(page.find("RLDBText2")->text, QString("02/03/2026"));
        QCOMPARE(page.find("rldbtxthora")->text, QString("08:00:00"));
        QCOMPARE(page.find("rldbtxthora1")->text, QString());
        QCOMPARE(page.find("rldbtxthora2")->text, QString());
        QCOMPARE(page.find("rldbtxthora02")->text, QString());
        QCOMPARE(page.find("rldbtxthora03")->text, QString("00:00:00"));
        QVERIFY(!page.texts().contains("Assinatura") &&
                page.texts().contains("Assinatura Funcionário"));
    }

    void threeDatesThreeBlocks()
    {
        const QVector<ReportPage> pages = ReportLayout::prepare(input(3));
        QCOMPARE(pages.size(), 1);
        const ReportPage& page = pages.front();
        QCOMPARE(page.count("RLGroup1"), 3);    // each block starts with its line
        QCOMPARE(page.count("RLBand3"), 3 * 7); // and its column headers
        QCOMPARE(page.count("RLDBText2"), 3);
        QCOMPARE(page.find("RLSystemInfo3")->text, QString("Quantidade de Resgistros => 3"));
        QCOMPARE(page.find("RLSystemInfo2")->text, QString("Pagina: 1"));
        QCOMPARE(page.find("RLSystemInfo1")->text, QString("Data: 01/04/2026"));
        QCOMPARE(page.find("RLDBText4")->text, QString("Padaria São José"));
        QCOMPARE(page.find("RLDBText4")->fontPixels, 15);
    }

    void bandsStayInsideTheMargins()
    {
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
        const QVector<ReportPage> pages = ReportLayout::prepare(input(40));
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].find("RLSystemInfo2")->text, QString("Pagina: 3"));
        for (int p = 1; p < 3; ++p) {
            QVERIFY(!pages[p].find("RLBand1") && !pages[p].find("RLLabel1"));
            QCOMPARE(pages[p].items.front().name, QString("RLGroup1")); // a block begins the page
        }
        int details = 0, headers = 0;
        for (const ReportPage& page : pages) {
            details += page.count("RLDBText2");
            headers += page.count("RLGroup1");
        }
        QCOMPARE(details, 40);
        // A block whose header fitted at a page's foot goes on with its header again.
        QVERIFY(headers > 40);
        QCOMPARE(pages[2].find("RLSystemInfo3")->text, QString("Quantidade de Resgistros => 40"));
    }

    void summaryMovesToANewPageWhenItDoesNotFit()
    {
        // Page 1 holds 16 blocks and leaves 19 pixels: less than the summary's 21.
        const QVector<ReportPage> pages = ReportLayout::prepare(input(16));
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
        const ReportPage page = ReportLayout::prepare(input(2, total)).front();
        const ReportItem* label = page.find("RLLabel3");
        QCOMPARE(label->text, total);
        const ReportItem* column = page.find("rldbtxthora03");
        QVERIFY(qAbs(label->rect.left() - column->rect.left()) <= 1);
    }

    void pdfHoldsTheTexts()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("relatorio.pdf");
        QVERIFY(ReportPainter::writePdf(pdf, ReportLayout::prepare(input(40))));
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QCOMPARE(out.count(u'\f'), 3); // three pages
        for (const char* expected :
             {"Padaria São José", "Nome do Funcionario => Ana", "Pagina: 3", "H.Retorno Almoço",
              "Assinatura Funcionário", "Quantidade de Resgistros => 40", "176:00:00", "17:00:00"})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(info.readAllStandardOutput().contains("842 x 595")); // A4 landscape, points
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestPure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pure.moc"
