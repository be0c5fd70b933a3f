// The punch rule against the real server: outcomes, the stored row and the punch list.
#include "db/Installation.h"
#include "db/PontoGateway.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "tests/TestSupport.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <thread>

class TestPunchRecorder : public QObject
{
    Q_OBJECT

    TestDatabase db{"punch"};
    TDM* dm = nullptr;

    QDate Today; // the server's: the punch takes its date from the server's clock

    int punchCount() { return db.scalar("SELECT COUNT(*) FROM ponto").toInt(); }
    // The server's clock in its own zone, as the punch reads it.
    QDateTime serverNow() { return db.scalar("SELECT SYSDATE()").toDateTime(); }

    TPunchOutcome punch(const QString& typed, PunchList* list = nullptr)
    {
        PunchList own(*dm);
        return RecordPunch(list ? *list : own, typed);
    }

private slots:
    void initTestCase()
    {
        dm = new TDM(nullptr, "punch");
        FakeMessages boxes;
        startDataModule(*dm, db.settings());
        QVERIFY(boxes.boxes.isEmpty());
        Today = serverNow().date();
    }
    void cleanupTestCase() { delete dm; }
    void init() { db.emptyTables(); }

    void storesThePunchRow_data()
    {
        QTest::addColumn<QByteArray>("photo");
        QTest::newRow("png photo") << samplePhoto("PNG");
        QTest::newRow("jpeg photo") << samplePhoto("JPEG");
        QTest::newRow("no photo") << QByteArray();
        QTest::newRow("empty photo") << QByteArray("");
    }

    void storesThePunchRow()
    {
        QFETCH(QByteArray, photo);
        const int code = db.addEmployee("José da Silva", "AB12", "S", photo);
        PunchList list(*dm);
        const QDateTime before = serverNow();
        QCOMPARE(punch("AB12", &list), prRecorded);
        const QDateTime after = serverNow();

        QSqlQuery q(db.admin());
        QVERIFY(q.exec("SELECT codigofuncionario, nomefuncionario, foto, data, hora, c, senha, "
                       "dataprocessamento, foto IS NULL, id FROM ponto"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), double(code));
        QCOMPARE(q.value(1).toString(), QString("José da Silva"));
        QCOMPARE(q.value(2).toByteArray(), photo);
        QCOMPARE(q.value(8).toBool(), photo.isNull());
        // The server's date and time of the punch, to the second.
        const QDateTime stored(q.value(3).toDate(), QTime::fromString(q.value(4).toString()));
        QVERIFY2(stored >= before.addMSecs(-before.time().msec()) && stored <= after,
                 qPrintable(stored.toString(Qt::ISODate)));
        QCOMPARE(q.value(5).toDouble(), 1.0);
        QCOMPARE(q.value(6).toString(), QString("AB12"));
        QVERIFY(q.value(7).toDateTime().isValid());
        const int id = q.value(9).toInt();
        QVERIFY(!q.next());

        // The list holds today's punches of the key, the new one current.
        QVERIFY(list.isOpen());
        QCOMPARE(list.count(), 1);
        QVERIFY(list.current());
        QCOMPARE(list.current()->id, id);
        QCOMPARE(list.current()->foto, photo);
    }

    void newPunchIsLastAndCurrent()
    {
        const int code = db.addEmployee("Ana", "A1");
        db.addPunch(code, "Ana", Today, "08:00:00", "A1");
        db.addPunch(code, "Ana", Today, "12:00:00", "A1");
        PunchList list(*dm);
        QCOMPARE(punch("A1", &list), prRecorded);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.currentRow(), 2);
        QCOMPARE(list.current()->hora,
                 db.scalar("SELECT hora FROM ponto ORDER BY id DESC LIMIT 1").toString());
    }

    // The list's re-reading brings a photo only for a punch new or changed since the last
    // reading, so a large photo does not travel again every 15 seconds; the others keep theirs.
    void rereadingBringsOnlyNewOrChangedPhotos_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("photosBrought");
        QTest::addColumn<int>("rows");
        QTest::newRow("nothing changed") << "" << 0 << 3;
        QTest::newRow("a punch corrected")
            << "UPDATE ponto SET hora = '07:00:00' WHERE hora = '08:00:00'" << 1 << 3;
        QTest::newRow("a punch added")
            << "INSERT INTO ponto (data, hora, senha, foto) SELECT data, '15:00:00', senha, foto "
               "FROM ponto LIMIT 1"
            << 1 << 4;
        QTest::newRow("a punch deleted") << "DELETE FROM ponto WHERE hora = '08:00:00'" << 0 << 2;
    }

    void rereadingBringsOnlyNewOrChangedPhotos()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, photosBrought);
        const QByteArray photo(256 * 1024, 'p');
        for (const char* hora : {"08:00:00", "12:00:00", "13:00:00"})
            db.sql("INSERT INTO ponto (data, hora, senha, foto, dataprocessamento) VALUES "
                   "(:data, :hora, 'A1', :foto, '2026-01-01 10:00:00')",
                   {{"data", Today}, {"hora", hora}, {"foto", photo}});
        PunchList list(*dm);
        list.open(Today, "A1");
        QCOMPARE(list.row(0).foto, photo);
        const auto bytesSent = [&] {
            SqlResult status = dm->exec("SHOW SESSION STATUS LIKE 'Bytes_sent'");
            return status.next() ? status.value(1).toLongLong() : -1;
        };
        const qint64 before = bytesSent();
        if (!elsewhere.isEmpty())
            db.sql(elsewhere);
        list.refresh();
        const qint64 sent = bytesSent() - before;
        QVERIFY2(sent >= photosBrought * photo.size() && sent < (photosBrought + 1) * photo.size(),
                 qPrintable(QString::number(sent)));
        QTEST(list.count(), "rows");
        for (int row = 0; row < list.count(); ++row)
            QCOMPARE(list.row(row).foto, photo);
    }

    void blankTouchesNothing()
    {
        db.addEmployee("Ana", "A1");
        PunchList list(*dm);
        QCOMPARE(punch("A1", &list), prRecorded);
        QCOMPARE(punch("", &list), prBlank);
        QCOMPARE(list.count(), 1); // the list stays as it was
        QCOMPARE(list.key(), QString("A1"));
        QCOMPARE(punchCount(), 1);
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("listed");
        // Employees: "AB" active, "IN" inactive, "DUP" twice, "lw" stored in lower case,
        // "%" a literal percent sign. Punches today: "FULL" four (no employee holds it).
        QTest::newRow("blanks only look up the empty key") << "   " << int(prNotFound) << 0 << 0;
        QTest::newRow("unknown password") << "ZZ" << int(prNotFound) << 0 << 0;
        QTest::newRow("inactive employee can punch") << "IN" << int(prRecorded) << 1 << 1;
        QTest::newRow("shared password is not found") << "DUP" << int(prNotFound) << 0 << 0;
        QTest::newRow("limit comes before the lookup") << "FULL" << int(prDayLimit) << 0 << 4;
        QTest::newRow("lower-case stored password matches") << "LW" << int(prRecorded) << 1 << 1;
        QTest::newRow("percent is no wildcard") << "%" << int(prRecorded) << 1 << 1;
        QTest::newRow("underscore is no wildcard") << "A_" << int(prNotFound) << 0 << 0;
        QTest::newRow("quote cannot change the statement") << "'OR'" << int(prNotFound) << 0 << 0;
        QTest::newRow("backslash quote") << "\\' OR" << int(prNotFound) << 0 << 0;
        // The server's VARCHAR comparison ignores trailing blanks, so the stored "AB " is listed.
        QTest::newRow("trailing blank trimmed") << "AB " << int(prRecorded) << 1 << 1;
    }

    void outcomes()
    {
        QFETCH(QString, typed);
        db.addEmployee("Active", "AB");
        db.addEmployee("Inactive", "IN", "N");
        db.addEmployee("Dup 1", "DUP");
        db.addEmployee("Dup 2", "DUP");
        db.addEmployee("Lower", "lw");
        db.addEmployee("Percent", "%");
        for (const char* hora : {"07:00:00", "11:00:00", "12:00:00", "16:00:00"})
            db.addPunch(99, "Gone", Today, hora, "FULL");
        const int before = punchCount();

        PunchList list(*dm);
        QTEST(int(punch(typed, &list)), "outcome");
        QTEST(punchCount() - before, "stored");
        QVERIFY(list.isOpen());
        QTEST(list.count(), "listed");
    }

    void fifthPunchIsRefusedAndTheListShowsFour()
    {
        const int code = db.addEmployee("Ana", "A1");
        PunchList list(*dm);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(punch("A1", &list), prRecorded);
        QCOMPARE(punch("A1", &list), prDayLimit);
        QCOMPARE(list.count(), 4);
        QCOMPARE(punchCount(), 4);
        // The four become yesterday's, as after midnight: the count starts again.
        db.sql("UPDATE ponto SET data = data - INTERVAL 1 DAY");
        QCOMPARE(punch("A1", &list), prRecorded);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.current()->codigofuncionario, double(code));
    }

    // The row stores the key the count and the lookup used: the new punch is the list's
    // current row and counts toward the day limit.
    void leadingBlankIsTrimmedAndCounts()
    {
        db.addEmployee("Ana", "A1");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(punch("A1"), prRecorded);
        PunchList list(*dm);
        QCOMPARE(punch(" A1", &list), prRecorded);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto WHERE BINARY senha = 'A1'").toInt(), 4);
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.current()->id, db.scalar("SELECT MAX(id) FROM ponto").toInt());
        QCOMPARE(punch("A1"), prDayLimit);
        QCOMPARE(punchCount(), 4);
    }

    void hostilePasswordIsStoredAsTyped()
    {
        const QString hostile = QStringLiteral("\\'\"%_");
        db.addEmployee("Hostil", hostile);
        db.addEmployee("Other", "X");
        QCOMPARE(punch(hostile), prRecorded);
        QCOMPARE(db.scalar("SELECT senha FROM ponto").toString(), hostile);
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM ponto").toString(), QString("Hostil"));
    }

    // The date and time are the server's clock in the server's zone: what a workstation's
    // session does to NOW() and CURDATE() (its clock set back, another zone) plays no part.
    void workstationClockPlaysNoPart_data()
    {
        QTest::addColumn<QString>("session");
        QTest::newRow("clock a day back") << "SET timestamp = UNIX_TIMESTAMP() - 86400";
        QTest::newRow("clock a year ahead") << "SET timestamp = UNIX_TIMESTAMP() + 366 * 86400";
        QTest::newRow("zone far east") << "SET time_zone = '+13:00'";
        QTest::newRow("zone far west") << "SET time_zone = '-12:00'";
    }

    void workstationClockPlaysNoPart()
    {
        QFETCH(QString, session);
        db.addEmployee("Ana", "A1");
        // The day limit counts the server's day too: four punches yesterday do not count.
        for (const char* hora : {"07:00:00", "11:00:00", "12:00:00", "16:00:00"})
            db.addPunch(1, "Ana", Today.addDays(-1), hora, "A1");
        dm->execText(session);
        const QDateTime before = serverNow();
        PunchList list(*dm);
        const TPunchOutcome outcome = punch("A1", &list);
        const QDateTime after = serverNow();
        dm->execText("SET timestamp = DEFAULT, time_zone = DEFAULT");
        QCOMPARE(outcome, prRecorded);
        const QDateTime stored(
            db.scalar("SELECT data FROM ponto ORDER BY id DESC LIMIT 1").toDate(),
            QTime::fromString(
                db.scalar("SELECT hora FROM ponto ORDER BY id DESC LIMIT 1").toString()));
        QVERIFY2(stored >= before.addMSecs(-before.time().msec()) && stored <= after,
                 qPrintable(stored.toString(Qt::ISODate)));
        QCOMPARE(list.date(), stored.date());
        QCOMPARE(list.count(), 1);
    }

    // An attempt sent again with its token (its answer was lost) gets the first answer: the
    // same outcome, punch, list and photo, and nothing is stored or counted again; another
    // token is another attempt.
    void sameTokenAnswersAsTheFirstCall_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome");
        QTest::newRow("recorded") << "A1" << 3;
        QTest::newRow("day limit") << "FULL" << 1;
        QTest::newRow("not found") << "ZZ" << 2;
    }

    void sameTokenAnswersAsTheFirstCall()
    {
        QFETCH(QString, typed);
        QFETCH(int, outcome);
        const QByteArray photo = samplePhoto("PNG");
        db.addEmployee("Ana", "A1", "S", photo);
        for (const char* hora : {"07:00:00", "11:00:00", "12:00:00", "16:00:00"})
            db.addPunch(99, "Gone", Today, hora, "FULL");
        PontoGateway gateway(*dm);
        const QString token = PontoGateway::newAttempt();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(token).hasMatch());
        QVERIFY(token != PontoGateway::newAttempt());
        const PunchAttempt first = gateway.punch(typed, token);
        QCOMPARE(first.outcome, outcome);
        const int stored = punchCount();
        for (int again = 0; again < 2; ++again) {
            const PunchAttempt same = gateway.punch(typed, token);
            QCOMPARE(same.outcome, first.outcome);
            QCOMPARE(same.id, first.id);
            QCOMPARE(same.data, first.data);
            QCOMPARE(same.rows.size(), first.rows.size());
            QCOMPARE(same.photo, first.photo);
            QCOMPARE(punchCount(), stored);
        }
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto_tentativa").toInt(), 1);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto_acesso").toInt(), 1);
        const PunchAttempt other = gateway.punch(typed, PontoGateway::newAttempt());
        QCOMPARE(punchCount(), stored + (outcome == 3 ? 1 : 0));
        QVERIFY(outcome != 3 || other.id != first.id);
    }

    // A call whose token another session is answering waits for that answer and gives it:
    // the other session holds the token's row uncommitted until the call waits on it.
    void sameTokenMeanwhileWaitsForTheFirstAnswer()
    {
        const int code = db.addEmployee("Ana", "A1");
        const int first = db.addPunch(code, "Ana", Today, "08:00:00", "A1");
        const QString token = PontoGateway::newAttempt();
        QSqlDatabase holder = openAdministrator("holder", db.name());
        const auto closeHolder = qScopeGuard([&] {
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase("holder");
        });
        QSqlQuery hold(holder);
        QVERIFY(hold.exec("START TRANSACTION"));
        QVERIFY(hold.exec(QStringLiteral("INSERT INTO ponto_tentativa (ficha, momento, resultado, "
                                         "id) VALUES ('%1', SYSDATE(), 3, %2)")
                              .arg(token)
                              .arg(first)));
        std::atomic<int> outcome = -1, id = -1;
        const ConnectionSettings settings = db.settings();
        std::thread caller([&] {
            {
                QSqlDatabase ws = openWorkstation("caller", settings);
                QSqlQuery call(ws);
                if (call.exec("CALL ponto_bater('A1', '" + token + "')") && call.next()) {
                    outcome = call.value(0).toInt();
                    id = call.value(3).toInt();
                }
            }
            QSqlDatabase::removeDatabase("caller");
        });
        // Until the call waits on the held row, or has ended without waiting. The server
        // refreshes its table of lock waits only when it was not read for 0.1 s: polled
        // more often, it never shows the wait.
        bool waiting = false;
        for (int i = 0; i < 200 && !waiting && outcome == -1; ++i) {
            waiting =
                db.scalar("SELECT COUNT(*) FROM information_schema.INNODB_LOCK_WAITS").toInt() > 0;
            if (!waiting)
                QThread::msleep(200);
        }
        QVERIFY(hold.exec("COMMIT"));
        caller.join();
        QVERIFY(waiting);
        QCOMPARE(int(outcome), int(prRecorded));
        QCOMPARE(int(id), first);
        QCOMPARE(punchCount(), 1);
    }

    // A punch that meets the employee's row held by another server's punch (a write conflict
    // on a cluster, or a lock waited out): the routine undoes all of it and the workstation
    // sends the same attempt once more, which goes through once the row is free.
    void conflictIsTriedOnceMore()
    {
        const int code = db.addEmployee("Ana", "A1");
        std::atomic<bool> locked = false;
        const QString name = db.name();
        std::thread holder([&] {
            {
                QSqlDatabase admin = openAdministrator("conflict", name);
                QSqlQuery hold(admin);
                hold.exec("START TRANSACTION");
                hold.exec(QStringLiteral("INSERT INTO ponto_vez (CodigoFuncionario, vezes) "
                                         "VALUES (%1, 1) ON DUPLICATE KEY UPDATE vezes = vezes + 1")
                              .arg(code));
                locked = true;
                QThread::msleep(1500); // past the first try's wait of one second
                hold.exec("COMMIT");
            }
            QSqlDatabase::removeDatabase("conflict");
        });
        while (!locked)
            QThread::msleep(5);
        TDM impatient(nullptr, "impatient");
        startDataModule(impatient, db.settings());
        impatient.execText("SET SESSION innodb_lock_wait_timeout = 1");
        PunchList list(impatient);
        TPunchOutcome outcome = prBlank;
        QString failure;
        try {
            outcome = RecordPunch(list, "A1");
        } catch (const AppError& error) {
            failure = error.text();
        }
        holder.join();
        QCOMPARE(failure, QString());
        QCOMPARE(outcome, prRecorded);
        QCOMPARE(punchCount(), 1);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto_registro WHERE evento = "
                           "'marcacao_original'")
                     .toInt(),
                 1);
    }

    // Ten unknown keys within a minute from one host refuse that host's keys, known ones too,
    // for a minute from the tenth; another host punches meanwhile. The attempts kept for it
    // hold no key.
    void guessingIsRefusedPerHost()
    {
        db.addEmployee("Ana", "A1");
        db.addEmployee("Bia", "B1");
        QStringList typed;
        for (int i = 0; i < 9; ++i) {
            typed << QStringLiteral("Z%1").arg(i);
            QCOMPARE(punch(typed.last()), prNotFound);
        }
        QCOMPARE(punch("A1"), prRecorded); // nine do not refuse, and a known key is no guess
        PunchList list(*dm);
        QCOMPARE(punch("A1", &list), prRecorded);
        typed << "Z9";
        QCOMPARE(punch("Z9", &list), prNotFound);
        QCOMPARE(punch("B1", &list), prRefused);
        QCOMPARE(punch("Z0", &list), prRefused);
        QCOMPARE(list.key(), QString("Z9")); // a refused try leaves the list as it was
        QCOMPARE(punchCount(), 2);

        // Another host: the server's socket, as a workstation account for 'localhost'.
        const Installation::Workstation local =
            Installation(db.admin(), db.name()).setUpAccounts("localhost", true);
        const auto dropLocal = qScopeGuard([&] {
            QSqlDatabase::removeDatabase("localhost");
            db.sql(QStringLiteral("DROP USER '%1'@'localhost'").arg(local.user));
        });
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QMYSQL", "localhost");
            other.setHostName("localhost");
            other.setConnectOptions("UNIX_SOCKET=" + TestDatabase::socket());
            other.setUserName(local.user);
            other.setPassword(local.password);
            other.setDatabaseName(db.name());
            QVERIFY2(other.open(), qPrintable(other.lastError().text()));
            QSqlQuery call(other);
            QVERIFY2(call.exec("CALL ponto_bater('B1', '" + PontoGateway::newAttempt() + "')"),
                     qPrintable(call.lastError().text()));
            QVERIFY(call.next());
            QCOMPARE(call.value(0).toInt(), int(prRecorded));
        }
        QCOMPARE(punchCount(), 3);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto_acesso WHERE host = 'localhost'").toInt(),
                 1);

        // Under a minute after the tenth the host is still refused; past it, not.
        db.sql("UPDATE ponto_acesso SET momento = momento - INTERVAL 50 SECOND");
        QCOMPARE(punch("B1"), prRefused);
        db.sql("UPDATE ponto_acesso SET momento = momento - INTERVAL 11 SECOND");
        QCOMPARE(punch("B1"), prRecorded);

        // Every try is there by host and outcome, no key in any column.
        QSqlQuery rows(db.admin());
        QVERIFY(rows.exec("SELECT * FROM ponto_acesso"));
        int tries = 0;
        while (rows.next()) {
            ++tries;
            for (int column = 0; column < rows.record().count(); ++column)
                for (const QString& key : typed + QStringList{"A1", "B1"})
                    QVERIFY2(!rows.value(column).toString().contains(key), qPrintable(key));
        }
        QCOMPARE(tries, 17);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto_acesso WHERE resultado = 4").toInt(), 3);
    }

    void refreshFollowsOtherWorkstations()
    {
        const int code = db.addEmployee("Ana", "A1");
        PunchList list(*dm);
        QCOMPARE(punch("A1", &list), prRecorded);
        const int mine = list.current()->id;
        const int other = db.addPunch(code, "Ana", Today, "07:00:00", "A1");
        list.refresh();
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.current()->id, mine); // found again by its key
        db.sql("DELETE FROM ponto WHERE id = :id", {{"id", mine}});
        list.refresh();
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.current()->id, other);
    }
};

PONTO_TEST_MAIN(TestPunchRecorder)
#include "tst_punchrecorder.moc"
