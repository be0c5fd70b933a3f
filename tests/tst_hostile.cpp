// Hostile and odd input: passwords, Admin.ini files, photos, empty tables and texts that
// would be markup.
#include "correction/PunchEditModel.h"
#include "correction/UAlteracaoPonto.h"
#include "db/DatabaseError.h"
#include "db/EmployeeList.h"
#include "db/PontoGateway.h"
#include "db/ProfileFile.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "punch/UPontootica.h"
#include "reports/ReportPreview.h"
#include "reports/UOpPontoFunc.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <map>

namespace {

// Texts that a label or a box guessing rich text would draw as markup, or fetch.
void hostileTexts()
{
    // Each row's text is put in a place the program shows to the user; the tests that use these
    // rows check that it comes back unchanged, is drawn as plain text and draws quickly.
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << "<b>Negrito</b>";
    QTest::newRow("picture of /dev/zero") << "<img src=\"/dev/zero\">";
    QTest::newRow("picture on a share") << "<img src=\"//servidor/fotos/a.png\">";
    QTest::newRow("link") << "<a href=\"http://exemplo\">clique</a>";
    QTest::newRow("entities") << "Jo&atilde;o &lt;b&gt;";
    QTest::newRow("heading") << "<h1>Título</h1>";
}

// Drawing a widget holding the text takes no time: nothing is fetched.
void drawsAtOnce(QWidget& widget)
{
    QElapsedTimer drawing;
    drawing.start();
    // grab() paints the whole widget off screen, so any picture or link the text named would be
    // loaded during this call; the 2000 ms bound is what catches that.
    widget.grab();
    QVERIFY2(drawing.elapsed() < 2000, qPrintable(QString::number(drawing.elapsed())));
}

// The box that the real sink shows for the request holds the text as written.
void shownPlain(const MessageSink::Box& request, const QString& text)
{
    // The request recorded by FakeMessages is turned into the box the program would really show,
    // so its labels' text format can be checked.
    const auto box = messageBox(request);
    // Without regard to case: a server that folds table names folds database names too.
    QVERIFY2(box->text().contains(text, Qt::CaseInsensitive), qPrintable(box->text()));
    // Every label in the box is checked, not only the main text, so a detail or informative label
    // set to rich text would also fail.
    for (QLabel* label : box->findChildren<QLabel*>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    drawsAtOnce(*box);
}

// Types the password at the terminal and presses the punch button, as an employee does.
void punchAt(TFrmPontootica& terminal, const QString& password)
{
    terminal.show();
    // The keys go to the search field one by one, as typed, before the button is clicked.
    QTest::keyClicks(terminal.edtLocalizar, password);
    QTest::mouseClick(terminal.SpeedButton2, Qt::LeftButton);
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

    TestDatabase db{"hostile"};

private slots:
    // DM is the shared data module the program's windows use; it is built once for every test here
    // and pointed at the test database.
    void initTestCase()
    {
        DM = new TDM;
        startDataModule(*DM, db.settings());
    }
    void cleanupTestCase()
    {
        // The profile file is removed because adminIni and databaseNameInTheStartReport write it
        // beside the executable and it would stay for later runs.
        delete DM;
        QFile::remove(TDM::profilePath());
    }
    // Each test starts with empty tables, so counts such as the one ponto row in passwords hold.
    void init() { db.emptyTables(); }

    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        // The decoy employee's password is what the typed text could be taken for if its quotes,
        // wildcards or escapes had meaning to the server, so matching the decoy instead would show
        // up as the wrong name in ponto.
        QTest::addColumn<QString>("decoy"); // would match if the text reached the statement
        QTest::newRow("quote") << "O'R"
                               << "O";
        QTest::newRow("quote or") << "'OR'"
                                  << "X";
        QTest::newRow("backslash quote") << "\\'"
                                         << "'";
        QTest::newRow("trailing backslash") << "A\\"
                                            << "A";
        QTest::newRow("double quote") << "\"A\""
                                      << "A";
        QTest::newRow("percent") << "%"
                                 << "ABC";
        QTest::newRow("underscore") << "_"
                                    << "Z";
        QTest::newRow("comment") << "A;--"
                                 << "A";
        // The column's collation folds case and accents: "CAOE" would be the same password.
        QTest::newRow("multi-byte") << "ÇÃOÉ"
                                    << "ÇÃO";
        QTest::newRow("emoji") << "A\U0001F600"
                               << "A";
        // The literal is split because a hex escape takes every hex digit that follows, and B is
        // one: "\x01B" would be a single character.
        QTest::newRow("control") << "A\x01"
                                    "B"
                                 << "AB";
        // The length 3 is given so the NUL is kept inside the string; built from a plain C string
        // the text would end at the NUL and be just "A".
        QTest::newRow("nul") << QString::fromUtf16(u"A\u0000B", 3) << "A";
    }

    void passwords()
    {
        QFETCH(QString, password);
        QFETCH(QString, decoy);
        db.addEmployee("Certo", password);
        db.addEmployee("Isca", decoy);
        PunchList list(*DM);
        QCOMPARE(RecordPunch(list, password), prRecorded);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), 1);
        // The stored senha must equal the typed password exactly, with its quotes, backslashes and
        // control characters, not an escaped form.
        QCOMPARE(db.scalar("SELECT senha FROM ponto").toString(), password);
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM ponto").toString(), QString("Certo"));
        QCOMPARE(list.count(), 1);
        // Still two employees: the typed text changed nothing in funcionario.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM funcionario").toInt(), 2); // nothing else ran
    }

    void accentsFoldLikeCase()
    {
        db.addEmployee("Acentuado", "ÇÃOÉ");
        db.addEmployee("Sem acento", "CAOE");
        PunchList list(*DM);
        // Two employees share the password for the server: nobody is punched.
        QCOMPARE(RecordPunch(list, "caoe"), prNotFound);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), 0);
    }

    void adminIni_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("server");
        QTest::newRow("empty") << QByteArray() << 0 << "";
        // Binary bytes are expected to yield neither a server nor a port, as for an empty file.
        QTest::newRow("binary") << QByteArray::fromHex("00ff5b4c4f43414c5d0a504f5254413d31300a00fe")
                                << 0 << "";
        // 20 << 20 is 20,971,520 bytes of filler after a valid SERVIDOR line; the line before it
        // must still be read.
        QTest::newRow("huge") << QByteArray("[LOCAL]\nSERVIDOR=h1\n") + QByteArray(20 << 20, 'x')
                              << 0 << "h1";
        QTest::newRow("duplicates")
            << QByteArray("[LOCAL]\nPORTA=1\nPORTA=2\n[LOCAL]\nPORTA=3\n") << 1 << "";
        QTest::newRow("no trailing newline") << QByteArray("[LOCAL]\nSERVIDOR=h2") << 0 << "h2";
        // A 3000-character server name is expected cut to its first 2047 characters.
        QTest::newRow("3000 characters")
            << QByteArray("[LOCAL]\nSERVIDOR=") + QByteArray(3000, 's') + "\n"
            << 0 << QString(2047, 's');
    }

    // The start reads the file beside the executable, keeps the defaults or the first match,
    // reports the failed connection once and goes on.
    void adminIni()
    {
        QFETCH(QByteArray, contents);
        QFile ini(TDM::profilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(contents);
        ini.close();
        // The module is built before the settings are read here; the profile file just written is
        // what its start will read.
        TDM dm(nullptr, "ini");
        const ConnectionSettings settings =
            ConnectionSettings::fromProfile(ProfileFile::load(TDM::profilePath()));
        QTEST(settings.port, "port");
        QTEST(settings.server, "server");
        if (settings.server.isEmpty() && settings.port == 0)
            return; // would reach port 3306 of this machine, which may hold anything
        FakeMessages boxes;
        startDataModule(dm); // the names are no hosts here: one report, no crash
        QCOMPARE(boxes.boxes.size(), 1);
        // After the failed connection the branch table is not open, so nothing reads from it
        // later.
        QVERIFY(!dm.tbFilialOpen());
    }

    void nameAtTheTerminal_data() { hostileTexts(); }
    void nameAtTheTerminal()
    {
        QFETCH(QString, text);
        // The hostile text is the employee's name, and the punch below makes the terminal show it.
        db.addEmployee(text, "H1");
        FakeMessages boxes;
        TFrmPontootica terminal(*DM);
        punchAt(terminal, "H1");
        QVERIFY(boxes.boxes.isEmpty());
        // The label must hold the name exactly as stored, with tags and entities unchanged.
        QCOMPARE(terminal.DBText1->text(), text);
        QCOMPARE(terminal.DBText1->textFormat(), Qt::PlainText);
        drawsAtOnce(terminal);
    }

    // BANCO reaches the start's error report in the server's text.
    void databaseNameInTheStartReport_data() { hostileTexts(); }
    void databaseNameInTheStartReport()
    {
        QFETCH(QString, text);
        QFile ini(TDM::profilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The .arg(port) call fills %1 first; the three-argument call then fills the lowest
        // markers left, %2, %3 and %4, with the database, user and password.
        ini.write(QStringLiteral("[LOCAL]\nPORTA=%1\nSERVIDOR=127.0.0.1\nBANCO=%2\nUSUARIO=%3\n"
                                 "SENHA=%4\n")
                      .arg(TestDatabase::port())
                      .arg(text, db.settings().user, db.settings().password)
                      .toUtf8());
        ini.close();
        FakeMessages boxes;
        TDM dm(nullptr, "banco");
        // The user and password are the test server's own, so the connection fails only on the
        // database name and the server's message quotes that name.
        startDataModule(dm);
        QCOMPARE(boxes.boxes.size(), 1);
        shownPlain(boxes.boxes[0], text);
    }

    // A text typed into a date cell reaches the conversion message.
    void typedDateInTheCorrectionGrid_data() { hostileTexts(); }
    void typedDateInTheCorrectionGrid()
    {
        QFETCH(QString, text);
        // One mark today, so the load below shows exactly one row to edit.
        db.addPunch(db.addEmployee("Ana", "A1"), "Ana", QDate::currentDate(), "08:00:00");
        FakeMessages boxes;
        TFrmAlteracaoPonto correction(*DM);
        correction.show();
        QTest::mouseClick(correction.TSpeedButton, Qt::LeftButton);
        QCOMPARE(correction.tbponto->count(), 1);
        // The hostile text is written into the date column as if typed; it is not a date, so the
        // conversion report names it in a box.
        correction.tbponto->setData(correction.tbponto->index(0, PunchEditModel::ColData), text,
                                    Qt::EditRole);
        QCOMPARE(boxes.boxes.size(), 1);
        shownPlain(boxes.boxes[0], text);
    }

    // A table without a column that a dataset declares, or with it of another kind, fails
    // that dataset's opening with the table and the column named; nothing crashes.
    void wronglyBuiltTables_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("named");
        QTest::newRow("ponto without c: punch list") << "ALTER TABLE ponto DROP COLUMN c"
                                                     << "punch list"
                                                     << "ponto: campo 'c'";
        QTest::newRow("ponto c as text: punch list") << "ALTER TABLE ponto MODIFY c VARCHAR(10)"
                                                     << "punch list"
                                                     << "ponto: campo 'c'";
        QTest::newRow("ponto without dataprocessamento: punch query")
            << "ALTER TABLE ponto DROP COLUMN dataprocessamento"
            << "punch query"
            << "ponto: campo 'dataprocessamento'";
        QTest::newRow("ponto hora as date-time: punch query")
            << "ALTER TABLE ponto MODIFY hora DATETIME"
            << "punch query"
            << "ponto: campo 'hora'";
        // The punch routine reads funcionario's photo and password on the server: a missing
        // one is named with the routine.
        QTest::newRow("funcionario without Foto: punch")
            << "ALTER TABLE funcionario DROP COLUMN Foto"
            << "punch"
            << "ponto_bater: campo 'Foto'";
        QTest::newRow("funcionario without senha: punch")
            << "ALTER TABLE funcionario DROP COLUMN senha"
            << "punch"
            << "ponto_bater: campo 'senha'";
        QTest::newRow("funcionario name as blob: employee list")
            << "ALTER TABLE funcionario DROP INDEX funcionario_ativo_nome, MODIFY NomeFuncionario "
               "BLOB"
            << "employee list"
            << "funcionario: campo 'NomeFuncionario'";
    }

    void wronglyBuiltTables()
    {
        QFETCH(QString, damage);
        QFETCH(QString, opening);
        QFETCH(QString, named);
        // A database of its own, so the damaged table does not affect the tests using db.
        TestDatabase broken("hostile_broken");
        const QDate today = QDate::currentDate();
        const int ana = broken.addEmployee("Ana", "11"); // digits: senha may become a number
        broken.addPunch(ana, "Ana", today, "08:00:00", "11");
        // The damage runs after the data is in, so the rows exist under the old layout.
        broken.sql(damage);
        TDM dm(nullptr, "broken");
        startDataModule(dm, broken.settings());
        // Each opening label runs the one call that reads the damaged table; a label in the data
        // with no entry here makes at() throw std::out_of_range, which the catch below does not
        // take.
        const std::map<QString, std::function<void()>> open = {
            {"punch list", [&] { PunchList(dm).open(today, "11"); }},
            {"punch query",
             [&] {
                 PontoGateway(dm).selectPeriod(ana, today, today,
                                               PontoGateway::PeriodOrder::DateTimeId);
             }},
            {"punch",
             [&] {
                 PunchList list(dm);
                 RecordPunch(list, "11");
             }},
            {"employee list", [&] { EmployeeList(dm).open(); }},
        };
        try {
            open.at(opening)();
            // Reached only if the call returned without throwing, which for a damaged table is the
            // failure.
            QFAIL("the dataset opened");
        } catch (const DatabaseError& error) {
            // Only DatabaseError is caught; any other exception leaves the test and fails it.
            QCOMPARE(error.kind(), DatabaseError::Kind::MissingTableOrColumn);
            QVERIFY2(error.text().contains(named), qPrintable(error.text()));
        }
    }

    // A funcionario widened beyond the 50 characters of ponto and pontocontadortemp: the
    // employee punches and gets a day sheet, the name cut to 50 characters under strict mode.
    void namesLongerThanTheCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        const QString emoji = "\U0001F600";
        QTest::newRow("60 letters") << QString(60, u'á') << QString(50, u'á');
        // 49 letters, an emoji that is two UTF-16 units, then "yz": 52 characters; the first 50
        // are kept, so the cut counts characters and does not split the pair.
        QTest::newRow("a pair as the 50th character")
            << QString(49, 'x') + emoji + "yz" << QString(49, 'x') + emoji;
    }

    void namesLongerThanTheCopies()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // funcionario takes longer names here while ponto and pontocontadortemp keep their own
        // width.
        db.sql("ALTER TABLE funcionario MODIFY NomeFuncionario VARCHAR(80)");
        const int code = db.addEmployee(name, "L1");
        FakeMessages boxes;
        PunchList list(*DM);
        const TPunchOutcome outcome = RecordPunch(list, "L1");
        // The day sheet is built for the long name and today's range, after the punch, so its one
        // row is the punch just made.
        const DaySheet sheet = DaySheetBuilder(*DM).build(
            code, name, QDate::currentDate(), QDate::currentDate(), DaySheetVariant::Report);
        // The table is put back before any check, because a failing QCOMPARE returns at once and
        // would leave it widened for later tests; the rows go first since names over 50 characters
        // could not stay in the narrower column.
        db.sql("DELETE FROM funcionario");
        db.sql("ALTER TABLE funcionario MODIFY NomeFuncionario VARCHAR(50)");
        QCOMPARE(outcome, prRecorded);
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM ponto").toString(), stored);
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM pontocontadortemp").toString(), stored);
        QCOMPARE(sheet.rows.size(), 1);
    }

    void photos_data()
    {
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<bool>("shown");
        // 10 << 20 is 10,485,760 bytes; fillRange writes size / 4 = 2,621,440 random 32-bit words,
        // which fills it exactly.
        QByteArray garbage(10 << 20, Qt::Uninitialized);
        // The fixed seed gives the same noise on every run.
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        QByteArray big;
        {
            QBuffer buffer(&big);
            buffer.open(QIODevice::WriteOnly);
            // 1850 × 1850 pixels at three bytes each is 10,267,500 bytes of pixel data, so the BMP
            // is about 10 MB yet under the 12 MB bound checked in photos.
            QImage image(1850, 1850, QImage::Format_RGB888);
            image.fill(Qt::darkCyan);
            image.save(&buffer, "BMP");
        }
        // A non-null array of zero bytes: an empty photo rather than none.
        QTest::newRow("zero bytes") << QByteArray("") << false;
        QTest::newRow("10 MB of noise") << garbage << false;
        QTest::newRow("10 MB picture") << big << true;
        QTest::newRow("truncated png") << samplePhoto("PNG").left(100) << false;
    }

    void photos()
    {
        QFETCH(QByteArray, photo);
        // Shift binds tighter than <, so the bound is 12 << 20 = 12,582,912 bytes.
        QVERIFY(photo.size() < 12 << 20);
        db.addEmployee("Foto", "F1", "S", photo);
        FakeMessages boxes;
        TFrmPontootica terminal(*DM);
        punchAt(terminal, "F1");
        QVERIFY(boxes.boxes.isEmpty());
        // The punch copies the photo into ponto byte for byte, whatever it holds; the stored
        // length equals the input's.
        QCOMPARE(db.scalar("SELECT LENGTH(foto) FROM ponto").toInt(), photo.size());
        // Only the real picture decodes and shows; noise, empty and truncated data leave the image
        // empty without a box.
        QTEST(!terminal.DBImage1->pixmap().isNull(), "shown");
    }

    void emptyFuncionario()
    {
        FakeMessages boxes;
        {
            // With no employees, each window is opened and used in its own scope so it is
            // destroyed before the next one.
            TOpPontoFunc options(*DM);
            options.show();
            // The options dialog closes on its button even with no employee to choose.
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
            QVERIFY(!options.isVisible());
        }
        {
            TFrmAlteracaoPonto correction(*DM);
            correction.show();
            QTest::mouseClick(correction.TSpeedButton, Qt::LeftButton);
            // Loading the correction grid with an empty funcionario gives zero rows and no box.
            QCOMPARE(correction.CRDBGrid1->model()->rowCount(), 0);
        }
        {
            TFrmPontootica terminal(*DM);
            // The punch looks up a password no one has.
            punchAt(terminal, "A1");
        }
        QCOMPARE(boxes.boxes.size(), 1); // the terminal's "not found", nothing else
        QCOMPARE(boxes.boxes[0].text, QString("Senha do Funcionario não encontrada !!!"));
        // The failed punch wrote no mark.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), 0);
    }
};

PONTO_TEST_MAIN(TestHostile)
#include "tst_hostile.moc"
