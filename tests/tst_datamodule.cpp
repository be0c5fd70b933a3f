// Start-up: Admin.ini, the connection, the shared tables and what a failure leaves open.
#include "db/DatabaseError.h"
#include "db/UDm.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class TestDataModule : public QObject
{
    Q_OBJECT

    TestDatabase db{"datamodule"};

    static int closedPort() { return 1; } // nothing listens on tcpmux

private slots:
    void init()
    {
        db.emptyTables();
        QFile::remove(TDM::profilePath());
    }
    void cleanupTestCase() { QFile::remove(TDM::profilePath()); }

    void startsFromAdminIniBesideTheExecutable()
    {
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Padaria São João')");
        QFile ini(TDM::profilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Port in hexadecimal, server with blanks, names in other cases.
        ini.write(QStringLiteral("[local]\r\nporta=0x%1\r\nSERVIDOR=  127.0.0.1  \r\nBanco=%2\r\n"
                                 "usuario=%3\r\nSenha=%4\r\n")
                      .arg(TestDatabase::port(), 0, 16)
                      .arg(db.name(), db.settings().user, db.settings().password)
                      .toUtf8());
        ini.close();
        FakeMessages boxes;
        TDM dm(nullptr, "startup");
        startDataModule(dm);
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.value(0).text.toUtf8());
        QVERIFY(dm.tbFilialOpen() && dm.tbConfiguracaoOpen() && dm.tbsetupIOpen());
        QCOMPARE(dm.tbConfiguracaoNome(), QString("Padaria São João"));
        QCOMPARE(dm.serverName(), QString("127.0.0.1"));
    }

    // The program holds no account of its own: an Admin.ini without one is told at start,
    // how to make one with it, and nothing connects (no root, no built-in password).
    void withoutAnAccountNothingConnects_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::newRow("no USUARIO nor SENHA") << "";
        QTest::newRow("SENHA alone") << "SENHA=x\r\n";
        QTest::newRow("USUARIO empty") << "USUARIO=\r\nSENHA=x\r\n";
    }

    void withoutAnAccountNothingConnects()
    {
        QFETCH(QString, lines);
        QFile ini(TDM::profilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[LOCAL]\r\nPORTA=%1\r\nSERVIDOR=127.0.0.1\r\nBANCO=%2\r\n%3")
                      .arg(TestDatabase::port())
                      .arg(db.name(), lines)
                      .toUtf8());
        ini.close();
        const int sessions =
            db.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST").toInt();
        FakeMessages boxes;
        TDM dm(nullptr, "noaccount");
        startDataModule(dm);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.boxes[0].title, QString("Ponto"));
        QVERIFY2(boxes.boxes[0].text.contains("USUARIO e SENHA") &&
                     boxes.boxes[0].text.contains("ponto-admin instalar"),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY(!dm.tbFilialOpen() && !dm.tbConfiguracaoOpen() && !dm.tbsetupIOpen());
        // A later access is refused the same way, and no connection was ever opened.
        QVERIFY_THROWS_EXCEPTION(AppError, dm.exec("SELECT 1"));
        QVERIFY(!dm.isConnected());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST").toInt(),
                 sessions);
    }

    void firstRowOfConfiguracaoGivesTheName()
    {
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Primeira'), ('Segunda')");
        FakeMessages boxes;
        TDM dm(nullptr, "rows");
        startDataModule(dm, db.settings());
        QCOMPARE(dm.tbConfiguracaoNome(), QString("Primeira"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void emptyConfiguracaoIsNoError()
    {
        FakeMessages boxes;
        TDM dm(nullptr, "empty");
        startDataModule(dm, db.settings());
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(dm.tbConfiguracaoOpen());
        QCOMPARE(dm.tbConfiguracaoNome(), QString());
    }

    // A failed connection is reported once, in Portuguese with the server's own text below,
    // and the start goes on with every shared table closed.
    void connectionFailureReportsOnceAndGoesOn_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("serverSays");
        QTest::newRow("nothing listens") << closedPort() << db.name() << "conectar ao servidor"
                                         << "Can't connect";
        // The account has rights on its own database only: the server does not say whether
        // another one exists.
        QTest::newRow("unknown database") << TestDatabase::port() << "t_nao_existe"
                                          << "BANCO no Admin.ini"
                                          << "Access denied for user";
    }

    void connectionFailureReportsOnceAndGoesOn()
    {
        QFETCH(int, port);
        QFETCH(QString, database);
        FakeMessages boxes;
        TDM dm(nullptr, "noserver");
        ConnectionSettings settings = db.settings();
        settings.port = port;
        settings.database = database;
        startDataModule(dm, settings);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.boxes[0].title, QString("Ponto"));
        const QStringList lines = boxes.boxes[0].text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QFETCH(QString, says);
        QFETCH(QString, serverSays);
        QVERIFY2(lines[0].contains(says), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(serverSays), qPrintable(lines[1]));
        QVERIFY(!dm.tbFilialOpen() && !dm.tbConfiguracaoOpen() && !dm.tbsetupIOpen());
        QCOMPARE(dm.tbConfiguracaoNome(), QString());
    }

    // The workstations reach this machine over TCP on PORTA, whatever the case of the name.
    void localhostIsReachedOverTcp_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("lower case") << "localhost";
        QTest::newRow("upper case") << "LOCALHOST";
        QTest::newRow("mixed case") << "LocalHost";
    }

    void localhostIsReachedOverTcp()
    {
        QFETCH(QString, server);
        FakeMessages boxes;
        TDM dm(nullptr, "localhost");
        ConnectionSettings settings = db.settings();
        settings.server = server;
        startDataModule(dm, settings);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QVERIFY(dm.tbsetupIOpen());
        QCOMPARE(dm.serverName(), server); // the caption shows it as written
    }

    // A PORTA out of 0..65535 is reported at start and no connection is ever attempted with
    // it; the client library would take it modulo 65536 and reach another server.
    void portOutOfRange_data()
    {
        QTest::addColumn<int>("offset"); // from the port it would wrap to
        QTest::addColumn<bool>("hex");
        QTest::newRow("above 65535") << 65536 << false;
        QTest::newRow("far above") << 131072 << false;
        QTest::newRow("below 0") << -65536 << false;
        QTest::newRow("hexadecimal above 65535") << 65536 << true;
    }

    void portOutOfRange()
    {
        QFETCH(int, offset);
        QFETCH(bool, hex);
        // A listener where the wrapped port leads, counting (and dropping) who connects.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                ::listen(listener, 4) == 0 &&
                ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        std::atomic<int> attempts = 0;
        std::atomic<bool> done = false;
        std::thread counting([&] {
            pollfd waiting{listener, POLLIN, 0};
            while (!done)
                if (::poll(&waiting, 1, 50) > 0) {
                    ::close(::accept(listener, nullptr, nullptr));
                    ++attempts;
                }
        });
        const int port = ntohs(address.sin_port) + offset;
        QFile ini(TDM::profilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[LOCAL]\nPORTA=%1\nBANCO=%2\n")
                      .arg(hex ? "$" + QString::number(port, 16) : QString::number(port), db.name())
                      .toUtf8());
        ini.close();

        FakeMessages boxes;
        TDM dm(nullptr, "porta");
        startDataModule(dm);
        QVERIFY_THROWS_EXCEPTION(AppError, dm.exec("SELECT 1")); // nor at a later access
        done = true;
        counting.join();
        ::close(listener);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("PORTA %1").arg(port)),
                 qPrintable(boxes.boxes[0].text));
        QCOMPARE(attempts.load(), 0);
    }

    // Which shared tables stay closed after a failure at one step of the start.
    void failureLeavesLaterTablesClosed_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("filial");
        QTest::addColumn<bool>("configuracao");
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QString>("textHas");
        QTest::newRow("no database named") << "" << false << false << false << "BANCO";
        QTest::newRow("filial missing")
            << "RENAME TABLE filial TO filial_x" << false << false << false << "filial";
        QTest::newRow("configuracao without Controle")
            << "ALTER TABLE configuracao DROP COLUMN Controle" << true << false << false
            << "Controle";
        QTest::newRow("configuracao Controle of another kind")
            << "ALTER TABLE configuracao MODIFY Controle VARCHAR(10)" << true << false << false
            << "Controle";
        QTest::newRow("setup_i apelido missing")
            << "ALTER TABLE setup_i DROP COLUMN apelido" << true << true << false << "apelido";
        QTest::newRow("filial Obs as blob")
            << "ALTER TABLE filial MODIFY Obs BLOB" << false << false << false << "Obs";
    }

    void failureLeavesLaterTablesClosed()
    {
        QFETCH(QString, damage);
        TestDatabase broken("datamodule_broken");
        ConnectionSettings settings = broken.settings();
        if (damage.isEmpty())
            settings.database.clear();
        else
            broken.sql(damage);
        broken.sql("INSERT INTO configuracao (Nome) VALUES ('X')");
        FakeMessages boxes;
        TDM dm(nullptr, "broken");
        startDataModule(dm, settings);
        QCOMPARE(boxes.boxes.size(), 1);
        QTEST(dm.tbFilialOpen(), "filial");
        QTEST(dm.tbConfiguracaoOpen(), "configuracao");
        QTEST(dm.tbsetupIOpen(), "setup");
        QFETCH(QString, textHas);
        QVERIFY2(boxes.boxes[0].text.contains(textHas), qPrintable(boxes.boxes[0].text));
        // The sentence for the case first; the server's or the check's text on the next line.
        const QString sentence = boxes.boxes[0].text.section(u'\n', 0, 0);
        QVERIFY2(sentence.contains(damage.isEmpty() ? "BANCO" : "tabela ou coluna"),
                 qPrintable(sentence));
        if (!dm.tbConfiguracaoOpen())
            QCOMPARE(dm.tbConfiguracaoNome(), QString());
    }

    void tableNamesInAnyCaseReachTheSameTable()
    {
        TDM dm(nullptr, "case");
        startDataModule(dm, db.settings());
        db.sql("INSERT INTO ponto (data, senha) VALUES ('2026-01-02', 'A')");
        SqlResult upper = dm.exec("SELECT COUNT(*) FROM Ponto");
        QVERIFY(upper.next());
        QCOMPARE(upper.value(0).toInt(), 1);
        SqlResult lower = dm.exec("SELECT COUNT(*) FROM ponto");
        QVERIFY(lower.next());
        QCOMPARE(lower.value(0).toInt(), 1);
    }

    void serverKeepsTheRowTimestamp()
    {
        db.sql("INSERT INTO ponto (data, hora) VALUES ('2026-01-02', '08:00:00')");
        const QDateTime inserted = db.scalar("SELECT dataprocessamento FROM ponto").toDateTime();
        QVERIFY(inserted.isValid());
        db.sql("UPDATE ponto SET dataprocessamento = dataprocessamento - INTERVAL 1 HOUR");
        db.sql("UPDATE ponto SET hora = '08:01:00'");
        QVERIFY(db.scalar("SELECT dataprocessamento FROM ponto").toDateTime() >
                inserted.addSecs(-1800));
    }

    void placeholdersMustMatchTheValues()
    {
        TDM dm(nullptr, "placeholders");
        startDataModule(dm, db.settings());
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error, dm.exec("SELECT id FROM ponto WHERE hora = :Hora", {{"hora", "A"}}));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 dm.exec("SELECT id FROM ponto WHERE hora = :Hora", {}));
    }

    void valuesTravelWithTheirKinds()
    {
        TDM dm(nullptr, "kinds");
        startDataModule(dm, db.settings());
        dm.exec(
            "INSERT INTO pontocontadortemp (data, hora, foto, nomefuncionario, c) "
            "VALUES (:d, :h, :f, :s, :c)",
            {{"d", QDate()}, {"h", QString()}, {"f", QByteArray("")}, {"s", "Ação"}, {"c", 1.5}});
        SqlResult row = dm.exec(
            "SELECT data IS NULL, hora IS NULL, foto IS NULL, LENGTH(foto), "
            "nomefuncionario, c, CAST(NOW() AS DATETIME), data, hora FROM pontocontadortemp");
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1); // an invalid date is NULL, never 0000-00-00
        QCOMPARE(row.value(1).toInt(), 1);
        QCOMPARE(row.value(2).toInt(), 0); // zero bytes are not NULL
        QCOMPARE(row.value(3).toInt(), 0);
        QCOMPARE(row.value(4).toString(), QString("Ação"));
        QCOMPARE(row.value(5).toDouble(), 1.5);
        QVERIFY(row.value(6).toDateTime().isValid());
        QVERIFY(!row.value(7).toDate().isValid());
        QVERIFY(row.value(8).toString().isNull());
        // TIME past a day and negative comes back as its text.
        SqlResult times = dm.exec("SELECT TIME('25:30:00'), TIME('-01:15:00'), TIME('08:00:40')");
        QVERIFY(times.next());
        QCOMPARE(times.value(0).toString(), QString("25:30:00"));
        QCOMPARE(times.value(1).toString(), QString("-01:15:00"));
        QCOMPARE(times.value(2).toString(), QString("08:00:40"));
    }

    // A link the server dropped costs a statement that only reads nothing: it is sent again
    // on a fresh connection. A write is never sent twice: it fails with the lost link, stores
    // nothing, and the next statement opens a new connection.
    void lostLink_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("write");
        for (const char* how : {"killed", "idle past wait_timeout"}) {
            QTest::addRow("%s, read", how) << QString(how) << false;
            QTest::addRow("%s, write", how) << QString(how) << true;
        }
    }

    void lostLink()
    {
        QFETCH(QString, how);
        QFETCH(bool, write);
        TDM dm(nullptr, "lostlink");
        startDataModule(dm, db.settings());
        SqlResult id = dm.read("SELECT CONNECTION_ID()");
        QVERIFY(id.next());
        const qlonglong connectionId = id.value(0).toLongLong();
        if (how == "killed") {
            db.sql(QStringLiteral("KILL CONNECTION %1").arg(connectionId));
        } else {
            dm.execText("SET SESSION wait_timeout = 1");
            QTest::qWait(2500);
        }
        const QString insert = "INSERT INTO pontocontadortemp (nomefuncionario) VALUES ('W')";
        if (write) {
            try {
                dm.exec(insert);
                QFAIL("the write went through a dropped link");
            } catch (const DatabaseError& error) {
                QCOMPARE(error.kind(), DatabaseError::Kind::LinkLost);
            }
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 0);
            dm.exec(insert);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 1);
        }
        SqlResult again = dm.read("SELECT CONNECTION_ID()");
        QVERIFY(again.next());
        QVERIFY(again.value(0).toLongLong() != connectionId);
    }

    // Inside a unit a lost link is not mended by sending the one read again: what the unit
    // held on the old link (here a named lock) is gone, so the unit fails and its caller starts
    // it again as a whole, from taking the lock.
    void lostLinkInsideAUnitStartsTheUnitAgain()
    {
        TDM dm(nullptr, "unit");
        startDataModule(dm, db.settings());
        int starts = 0;
        const auto unitOnce = [&] {
            ++starts;
            const TDM::Unit unit(dm);
            SqlResult lock = dm.exec("SELECT GET_LOCK('datamodule unit', 5), CONNECTION_ID()");
            if (!lock.next() || lock.value(0).toInt() != 1)
                throw AppError("lock not taken");
            if (starts == 1)
                db.sql(QStringLiteral("KILL CONNECTION %1").arg(lock.value(1).toLongLong()));
            SqlResult held = dm.read("SELECT IS_USED_LOCK('datamodule unit') = CONNECTION_ID()");
            const bool ok = held.next() && held.value(0).toInt() == 1;
            dm.exec("SELECT RELEASE_LOCK('datamodule unit')");
            return ok;
        };
        bool heldToTheEnd = false;
        try {
            heldToTheEnd = unitOnce();
        } catch (const DatabaseError& error) {
            QCOMPARE(error.kind(), DatabaseError::Kind::LinkLost);
            heldToTheEnd = unitOnce();
        }
        QCOMPARE(starts, 2);
        QVERIFY(heldToTheEnd);
    }

    void closedConnectionOpensOnDemand()
    {
        TDM dm(nullptr, "ondemand");
        startDataModule(dm, db.settings());
        dm.closeConnection();
        QVERIFY(!dm.isConnected());
        QVERIFY(dm.exec("SELECT 1").next());
        QVERIFY(dm.isConnected());
    }
};

PONTO_TEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
