// Server faults: a server of the test's own (scripts/dbserver.sh in a temporary folder), so it
// can be missing at start, restarted under an open window, or stopped in the middle of a build.
#include "app/UPrincipal.h"
#include "correction/PunchEditModel.h"
#include "correction/UAlteracaoPonto.h"
#include "db/DatabaseError.h"
#include "db/EmployeeList.h"
#include "db/ProfileFile.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/UPontootica.h"
#include "reports/ReportPreview.h"
#include "reports/UOpPontoFunc.h"
#include "tests/TestSupport.h"
#include "ui/ConnectingWindow.h"
#include "ui/EmployeeLookupEdit.h"
#include "ui/Widgets.h"

#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

class PrivateServer
{
public:
    // Table names stored in lower case and compared without case (1), or compared as
    // written (0, as MySQL 8 on Linux makes its data folders).
    explicit PrivateServer(int lowerCaseTableNames = 1, QString options = {})
        : m_lowerCaseTableNames(lowerCaseTableNames), m_options(std::move(options))
    {
        QTcpServer probe; // a free port: taken, then given back to the server
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
    }
    ~PrivateServer() { run({"stop", m_dir.path()}); }

    int port() const { return m_port; }
    // The workstation account that scripts/dbserver.sh made, from the Admin.ini it wrote.
    ConnectionSettings settings() const
    {
        ConnectionSettings settings = ConnectionSettings::fromProfile(
            ProfileFile::load(m_dir.filePath(QStringLiteral("Admin.ini"))));
        settings.port = m_port;
        settings.server = QStringLiteral("127.0.0.1");
        return settings;
    }
    bool start()
    {
        return run({"start", m_dir.path(), QString::number(m_port), "ponto",
                    QString::number(m_lowerCaseTableNames)});
    }
    bool stop() { return run({"stop", m_dir.path()}); }
    // Kills the server (SIGKILL) from another process after a delay, while this one is
    // blocked: every connection drops at once, as when the server's machine fails (a clean
    // stop ends other sessions first and can let a blocked statement through). Wait for the
    // returned process before starting the server again.
    std::unique_ptr<QProcess> killLater(int ms)
    {
        auto process = std::make_unique<QProcess>();
        process->start("bash", {"-c", QStringLiteral("sleep %1; kill -9 \"$(cat '%2/pid')\"")
                                          .arg(ms / 1000.0)
                                          .arg(m_dir.path())});
        return process;
    }

    // Stops the server process in its tracks (SIGSTOP): it takes connections and reads nothing,
    // like a server or a network path that went silent. Goes on when the guard ends.
    class Paused
    {
    public:
        explicit Paused(PrivateServer& server) : m_pid(server.pid())
        {
            ::kill(m_pid, SIGSTOP);
            // The stop reaches each of the server's threads when it is next scheduled: on a
            // busy machine one may still answer a statement. Wait until all have stopped.
            QElapsedTimer waited;
            waited.start();
            while (!allStopped() && waited.elapsed() < 10000)
                QThread::msleep(5);
        }
        ~Paused() { ::kill(m_pid, SIGCONT); }
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        bool allStopped() const
        {
            const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
            for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
                if (!stat.open(QIODevice::ReadOnly))
                    continue; // a thread that ended
                const QByteArray text = stat.readAll();
                if (text.mid(text.lastIndexOf(')') + 2, 1) != "T")
                    return false;
            }
            return true;
        }

        pid_t m_pid;
    };

    // A connection of the server's own root on its socket, for what no account of the program
    // may do (LOCK TABLES).
    QSqlDatabase administrator(const QString& name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", name);
        db.setHostName("localhost");
        db.setUserName("root");
        db.setConnectOptions("UNIX_SOCKET=" + m_dir.filePath("sock"));
        db.setDatabaseName("ponto");
        if (!db.open())
            qFatal("%s: %s", qPrintable(name), qPrintable(db.lastError().text()));
        return db;
    }

    // Statements as the server's own root (on its socket), on a connection of the test's own.
    QVariant sql(const QString& statement)
    {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "faults_admin");
            db.setUserName("root");
            db.setConnectOptions("UNIX_SOCKET=" + m_dir.filePath("sock"));
            db.setDatabaseName("ponto");
            if (!db.open())
                qFatal("admin: %s", qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            if (!q.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            if (q.next())
                value = q.value(0);
        }
        QSqlDatabase::removeDatabase("faults_admin");
        return value;
    }

private:
    pid_t pid() const
    {
        QFile file(m_dir.filePath("pid"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    }
    static QString script() { return QStringLiteral(PONTO_SOURCE_DIR "/scripts/dbserver.sh"); }
    bool run(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PONTO_SERVER_OPTIONS"), m_options);
        process.setProcessEnvironment(environment);
        process.start("bash", QStringList{script()} + args);
        return process.waitForFinished(120000) && process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    int m_lowerCaseTableNames;
    QString m_options;
};

// A test CA and server certificates signed by it, made with OpenSSL in a folder of the test's.
class TestCertificates
{
public:
    TestCertificates()
    {
        ok = openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=Ponto Teste CA", "-keyout", path("ca.key"), "-out", path("ca.pem")}) &&
             openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=Outra CA", "-keyout", path("outra.key"), "-out", path("outra.pem")}) &&
             server("local", "IP:127.0.0.1") && server("outro", "DNS:outro.exemplo");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The server's options for the certificate made for that name.
    QString serverOptions(const QString& name) const
    {
        return QStringLiteral("--ssl-ca=%1 --ssl-cert=%2 --ssl-key=%3")
            .arg(path("ca.pem"), path(name + ".pem"), path(name + ".key"));
    }
    bool ok = false;

private:
    bool server(const QString& name, const QString& altName)
    {
        QFile extension(path(name + ".ext"));
        if (!extension.open(QIODevice::WriteOnly))
            return false;
        extension.write("subjectAltName=" + altName.toUtf8() + "\n");
        extension.close();
        return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-keyout",
                        path(name + ".key"), "-out", path(name + ".csr")}) &&
               openssl({"x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"), "-CAkey",
                        path("ca.key"), "-CAcreateserial", "-days", "2", "-extfile",
                        path(name + ".ext"), "-out", path(name + ".pem")});
    }
    static bool openssl(const QStringList& args)
    {
        QProcess process;
        process.start("openssl", args);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }
    QTemporaryDir m_dir;
};

} // namespace

class TestServerFaults : public QObject
{
    Q_OBJECT

    PrivateServer server;
    PrivateServer caseSensitive{0};

    void punch(TFrmPontootica& terminal, const QString& password)
    {
        terminal.edtLocalizar->clear();
        QTest::keyClicks(terminal.edtLocalizar, password);
        QTest::mouseClick(terminal.SpeedButton2, Qt::LeftButton);
    }

    // The private server running with no punches, and the data module connected to it.
    // The employee the tests punch for, once.
    static void addAna(PrivateServer& server)
    {
        server.sql("INSERT INTO funcionario (NomeFuncionario, senha, Ativo) SELECT 'Ana', 'A1', "
                   "'S' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM funcionario WHERE senha = 'A1')");
    }

    void startWithoutPunches()
    {
        QVERIFY(server.start());
        addAna(server);
        server.sql("DELETE FROM ponto");
        DM = new TDM;
        startDataModule(*DM, server.settings());
    }

private slots:
    void cleanup() { delete DM; } // the module clears DM itself

    void noServerAtStartThenTheFirstPunchConnects()
    {
        // The account ponto-admin makes on the first start, as a workstation's Admin.ini has it.
        QVERIFY(server.start());
        const ConnectionSettings settings = server.settings();
        QVERIFY(server.stop());
        FakeMessages boxes;
        DM = new TDM;
        startDataModule(*DM, settings); // nothing listens yet
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        TFrmPrincipal window(*DM);
        QCOMPARE(window.windowTitle(),
                 QString("EMPRESA :  - VERSÃO 18-03-2020 / 17:30 - 127.0.0.1"));

        QVERIFY(server.start());
        addAna(server);
        TFrmPontootica terminal(*DM);
        terminal.show();
        punch(terminal, "A1");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(terminal.MyPonto->count(), 1);
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), 1);
    }

    // The first punch after a restart meets the lost link in a read: the read is sent again on
    // a new connection and the punch is stored, with nothing to tell the employee.
    void restartUnderAnOpenTerminal()
    {
        FakeMessages boxes;
        startWithoutPunches();
        TFrmPontootica terminal(*DM);
        terminal.show();
        punch(terminal, "A1");
        QCOMPARE(terminal.MyPonto->count(), 1);

        QVERIFY(server.stop());
        QVERIFY(server.start());
        punch(terminal, "A1");
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), 2);
        QCOMPARE(terminal.MyPonto->count(), 2);
    }

    // The re-reading that meets a restart reads again on a new connection and goes on.
    void rereadingMeetsARestart()
    {
        FakeMessages boxes;
        startWithoutPunches();
        TFrmPontootica terminal(*DM);
        terminal.show();
        terminal.refreshTimer->setInterval(50);
        punch(terminal, "A1");
        QVERIFY(server.stop());
        QVERIFY(server.start());
        server.sql("INSERT INTO ponto (nomefuncionario, data, hora, senha) "
                   "VALUES ('Outra estação', CURDATE(), '07:00:00', 'A1')");
        QTRY_COMPARE(terminal.MyPonto->count(), 2);
        QVERIFY(terminal.refreshTimer->isActive());
        QCOMPARE(boxes.boxes.size(), 0);
        punch(terminal, "A1");
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), 3);
    }

    // A window opened while the server was down reads its employee list when the user opens
    // the lookup's list, presses "&Pesquisa" or OK. When the list still cannot be read, the
    // search or report says why and empties nothing.
    void employeeListReadWhenAskedFor_data()
    {
        QTest::addColumn<bool>("correction"); // or the report options
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("readable");
        for (bool correction : {true, false}) {
            const char* window = correction ? "correction" : "report options";
            QTest::addRow("%s: the lookup's list", window) << correction << "list" << true;
            QTest::addRow("%s: %s", window, correction ? "&Pesquisa" : "OK")
                << correction << "run" << true;
            QTest::addRow("%s: %s, list still unreadable", window, correction ? "&Pesquisa" : "OK")
                << correction << "run" << false;
        }
    }

    void employeeListReadWhenAskedFor()
    {
        QFETCH(bool, correction);
        QFETCH(QString, trigger);
        QFETCH(bool, readable);
        startWithoutPunches();
        server.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, senha) "
                   "SELECT CodigoFuncionario, 'Ana', CURDATE(), '08:00:00', 'A1' FROM funcionario "
                   "WHERE senha = 'A1'");
        server.sql("DELETE FROM pontocontadortemp");
        server.sql("INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (7, CURDATE())");
        QVERIFY(server.stop());
        FakeMessages boxes;
        std::unique_ptr<QDialog> window;
        if (correction)
            window = std::make_unique<TFrmAlteracaoPonto>(*DM);
        else
            window = std::make_unique<TOpPontoFunc>(*DM);
        window->show(); // the options window reads its list when shown
        auto* list = window->findChild<EmployeeList*>();
        QVERIFY(!list->isOpen());
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(server.start());
        if (!readable)
            server.sql("RENAME TABLE funcionario TO funcionario_x");
        if (trigger == "list") {
            window->findChild<EmployeeLookupEdit*>()->showPopup();
            QVERIFY(list->isOpen());
            QCOMPARE(list->count(), server.sql("SELECT COUNT(*) FROM funcionario").toInt());
        } else if (correction) {
            QTest::mouseClick(static_cast<TFrmAlteracaoPonto*>(window.get())->TSpeedButton,
                              Qt::LeftButton);
            QCOMPARE(static_cast<TFrmAlteracaoPonto*>(window.get())->tbponto->count(),
                     readable ? 1 : 0);
        } else {
            QTest::mouseClick(static_cast<TOpPontoFunc*>(window.get())->BitBtn1, Qt::LeftButton);
            QCOMPARE(openPreviews().size(), readable ? 1 : 0);
        }
        if (!readable)
            server.sql("RENAME TABLE funcionario_x TO funcionario");
        QCOMPARE(boxes.boxes.size(), readable ? 1 : 2);
        if (!readable) {
            QVERIFY2(boxes.boxes[1].text.contains("funcionario"), qPrintable(boxes.boxes[1].text));
            QCOMPARE(server.sql("SELECT codigofuncionario FROM pontocontadortemp").toInt(), 7);
        }
        for (ReportPreview* preview : openPreviews())
            preview->close();
    }

    // A server that compares table names as written (lower_case_table_names=0, which MySQL 8
    // on Linux cannot change once its data folder is made): every path reaches its tables.
    // With CA= in Admin.ini the link must be encrypted, by a certificate that CA signed for the
    // name the workstation uses; anything else is refused before a statement is sent.
    void encryptedLink_data()
    {
        QTest::addColumn<QString>("certificate"); // the server's; none: no encryption offered
        QTest::addColumn<QString>("ca");          // Admin.ini's
        QTest::addColumn<bool>("connects");
        QTest::newRow("the CA that signed it") << "local"
                                               << "ca.pem" << true;
        QTest::newRow("another CA") << "local"
                                    << "outra.pem" << false;
        QTest::newRow("a certificate for another name") << "outro"
                                                        << "ca.pem" << false;
        QTest::newRow("a server without encryption") << ""
                                                     << "ca.pem" << false;
    }

    void encryptedLink()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, ca);
        QFETCH(bool, connects);
        static const TestCertificates certificates;
        QVERIFY(certificates.ok);
        PrivateServer tls(1, certificate.isEmpty() ? QString()
                                                   : certificates.serverOptions(certificate));
        QVERIFY(tls.start());
        ConnectionSettings settings = tls.settings();
        settings.ca = certificates.path(ca);
        TDM dm(nullptr, "tls");
        QString failure;
        try {
            dm.DataModuleCreate(settings);
        } catch (const AppError& error) {
            failure = error.text();
        }
        if (connects) {
            QCOMPARE(failure, QString());
            SqlResult cipher = dm.exec("SHOW SESSION STATUS LIKE 'Ssl_cipher'");
            QVERIFY(cipher.next());
            QVERIFY(!cipher.value(1).toString().isEmpty());
        } else {
            QVERIFY2(failure.startsWith("O servidor do banco de dados não provou ser quem diz"),
                     qPrintable(failure));
            QVERIFY(!dm.isConnected());
        }
    }

    void caseSensitiveTableNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("start") << "start";
        QTest::newRow("punch") << "punch";
        QTest::newRow("correction search") << "search";
        QTest::newRow("report") << "report";
    }

    void caseSensitiveTableNames()
    {
        QFETCH(QString, path);
        QVERIFY(caseSensitive.start());
        QCOMPARE(caseSensitive.sql("SELECT @@lower_case_table_names").toInt(), 0);
        addAna(caseSensitive);
        caseSensitive.sql("DELETE FROM configuracao");
        caseSensitive.sql("INSERT INTO configuracao (Nome) VALUES ('Padaria Central')");
        caseSensitive.sql("DELETE FROM ponto");
        caseSensitive.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, "
                          "senha) SELECT CodigoFuncionario, 'Ana', CURDATE(), '08:00:00', 'A1' "
                          "FROM funcionario WHERE senha = 'A1'");
        FakeMessages boxes;
        DM = new TDM;
        startDataModule(*DM, caseSensitive.settings());
        QCOMPARE(DM->tbConfiguracaoNome(), QString("Padaria Central"));
        QVERIFY(DM->tbsetupIOpen());
        if (path == "punch") {
            TFrmPontootica terminal(*DM);
            terminal.show();
            punch(terminal, "A1");
            QCOMPARE(terminal.MyPonto->count(), 2);
        } else if (path == "search") {
            TFrmAlteracaoPonto correction(*DM);
            correction.show();
            QTest::mouseClick(correction.TSpeedButton, Qt::LeftButton);
            QCOMPARE(correction.tbponto->count(), 1);
            QCOMPARE(correction.Label4->text(), QString("00:00:00"));
        } else if (path == "report") {
            TOpPontoFunc options(*DM);
            options.show();
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
            QCOMPARE(openPreviews().size(), 1);
            QVERIFY(openPreviews().front()->pages().front().texts().contains("Padaria Central"));
            openPreviews().front()->close();
        }
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    }

    // A photo larger than the server's max_allowed_packet: sent from the workstation it made
    // every punch of that employee fail ("Server has gone away"). The punch copies it on the
    // server now, and reading it back is not bound by that limit: the punches are stored with
    // the same bytes, the terminal gets them, and the link stays good for everyone else.
    void photoLargerThanTheServerTakes()
    {
        QVERIFY(server.start());
        addAna(server);
        server.sql("DELETE FROM ponto");
        server.sql("DELETE FROM funcionario WHERE senha = 'F2'");
        server.sql("INSERT INTO funcionario (NomeFuncionario, Foto, senha, Ativo) "
                   "VALUES ('Foto Grande', REPEAT('x', 2097152), 'F2', 'S')");
        server.sql("SET GLOBAL max_allowed_packet = 1048576"); // taken by new connections
        struct Restore
        {
            PrivateServer& server;
            ~Restore() { server.sql("SET GLOBAL max_allowed_packet = 67108864"); }
        } restore{server};
        FakeMessages boxes;
        DM = new TDM;
        startDataModule(*DM, server.settings());
        TFrmPontootica terminal(*DM);
        terminal.show();
        terminal.refreshTimer->stop();
        for (int attempt = 0; attempt < 2; ++attempt)
            punch(terminal, "F2");
        QCOMPARE(terminal.MyPonto->count(), 2);
        QCOMPARE(terminal.MyPonto->current()->foto, QByteArray(2097152, 'x'));
        punch(terminal, "A1");
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QCOMPARE(server
                     .sql("SELECT COUNT(*) FROM ponto p JOIN funcionario f ON "
                          "f.CodigoFuncionario = p.codigofuncionario WHERE p.senha = 'F2' AND "
                          "p.foto = f.Foto")
                     .toInt(),
                 2);
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto WHERE senha = 'A1'").toInt(), 1);
    }

    // Values against the server's max_allowed_packet, counted in the statement's packet as the
    // client library sends it: one byte more than fits is refused before anything is sent and
    // the link stays; the most that fits goes through. Each row's overhead is the packet beside
    // its bytes: command, statement id, flags and count (10), NULL bits (1), "types follow"
    // (1), two bytes of type and a length of 4 bytes for each placeholder, 8 for a number.
    void packetSizeAgainstTheServersLimit_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("copies"); // placeholders the bytes go to
        QTest::addColumn<int>("overhead");
        QTest::addColumn<bool>("fits");
        for (bool fits : {false, true}) {
            const char* how = fits ? "the most that fits" : "one byte more";
            QTest::addRow("one value, %s", how) << "SELECT LENGTH(:b)" << 1 << 18 << fits;
            QTest::addRow("with a number, %s", how) << "SELECT LENGTH(:b) + :n" << 1 << 28 << fits;
            QTest::addRow("the value twice, %s", how)
                << "SELECT LENGTH(:b) + LENGTH(:b)" << 2 << 24 << fits;
        }
    }

    void packetSizeAgainstTheServersLimit()
    {
        QFETCH(QString, sql);
        QFETCH(int, copies);
        QFETCH(int, overhead);
        QFETCH(bool, fits);
        QVERIFY(server.start());
        constexpr int Limit = 1048576;
        server.sql(QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(Limit));
        struct Restore
        {
            PrivateServer& server;
            ~Restore() { server.sql("SET GLOBAL max_allowed_packet = 67108864"); }
        } restore{server};
        FakeMessages boxes;
        DM = new TDM;
        startDataModule(*DM, server.settings()); // the session keeps the limit it started with
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        SqlResult id = DM->exec("SELECT CONNECTION_ID()");
        QVERIFY(id.next());
        const qlonglong link = id.value(0).toLongLong();

        // The server takes packets shorter than its limit: the most bytes that keep the packet
        // below it, or one more.
        const int largest = (Limit - 1 - overhead) / copies;
        const QByteArray bytes(fits ? largest : largest + 1, 'x');
        SqlParams params{{"b", bytes}};
        if (sql.contains(":n"))
            params.append({"n", 1});
        try {
            SqlResult result = DM->exec(sql, params);
            QVERIFY2(fits, "sent although it does not fit");
            QVERIFY(result.next());
            QCOMPARE(result.value(0).toLongLong(),
                     qlonglong(bytes.size()) * copies + (params.size() - 1));
        } catch (const DatabaseError& error) {
            QVERIFY2(!fits, qPrintable(error.text()));
            QCOMPARE(error.kind(), DatabaseError::Kind::PacketTooLarge);
            QVERIFY2(error.detail().contains(QString::number(Limit)), qPrintable(error.detail()));
        }
        // Refused here, not by the server: that would have dropped the link.
        QVERIFY(DM->isConnected());
        id = DM->exec("SELECT CONNECTION_ID()");
        QVERIFY(id.next());
        QCOMPARE(id.value(0).toLongLong(), link);
    }

    // A server that stops answering ends the punch within the read timeout with the error
    // report and the link closed; once it answers again the next punch opens a new link.
    void silentServerEndsThePunchInTime()
    {
        FakeMessages boxes;
        startWithoutPunches();
        TFrmPontootica terminal(*DM);
        terminal.show();
        terminal.refreshTimer->stop();
        punch(terminal, "A1");
        QCOMPARE(terminal.MyPonto->count(), 1);
        QElapsedTimer action;
        qint64 stuck = 0;
        {
            const PrivateServer::Paused paused(server);
            action.start();
            punch(terminal, "A1");
            stuck = action.elapsed();
        }
        QVERIFY2(boxes.boxes.size() == 1,
                 qPrintable(QStringLiteral("%1 messages after %2 ms, %3 punches in the list")
                                .arg(boxes.boxes.size())
                                .arg(stuck)
                                .arg(terminal.MyPonto->count())));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(boxes.boxes[0].text.contains("não respondeu a tempo"),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY(!DM->isConnected());
        QVERIFY2(stuck >= TDM::IoTimeoutSeconds * 1000 - 500 &&
                     stuck < (TDM::IoTimeoutSeconds + 3) * 1000,
                 qPrintable(QString::number(stuck)));
        action.restart();
        punch(terminal, "A1");
        const qint64 next = action.elapsed();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), 2);
        QVERIFY2(next < 2000, qPrintable(QString::number(next)));
        std::printf("silent server: the punch ended after %lld ms; the next one, reconnecting, "
                    "took %lld ms\n",
                    static_cast<long long>(stuck), static_cast<long long>(next));
    }

    // A server that takes the connection and says nothing: after the first second the window
    // "Conectando ao servidor…" shows the wait, at start and when a punch connects again.
    // "Cancelar" gives it up with a message and the program goes on; a server that speaks
    // meanwhile ends the wait by itself and the action is done. The terminal's re-reading
    // that comes due meanwhile waits quietly.
    void silentServerAtConnecting_data()
    {
        QTest::addColumn<bool>("atStart"); // or a punch that connects again
        QTest::addColumn<bool>("cancel");  // or the server speaks meanwhile
        QTest::newRow("at start, cancelled") << true << true;
        QTest::newRow("at start, the server speaks") << true << false;
        QTest::newRow("punch, cancelled") << false << true;
        QTest::newRow("punch, the server speaks") << false << false;
    }

    void silentServerAtConnecting()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, cancel);
        startWithoutPunches();
        FakeMessages boxes;
        const ConnectingWindows connecting;
        std::unique_ptr<TFrmPontootica> terminal;
        if (!atStart) {
            terminal = std::make_unique<TFrmPontootica>(*DM);
            terminal->show();
            terminal->refreshTimer->stop();
            punch(*terminal, "A1"); // the terminal's list is open, and re-read on its timer
            DM->closeConnection();  // as after a lost link: the next punch connects again
        } else {
            delete DM;
            DM = new TDM;
        }

        auto paused = std::make_unique<PrivateServer::Paused>(server);
        QStringList seen; // what the window showed
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<ConnectingWindow*>(QApplication::activeModalWidget());
            if (!window)
                return;
            if (seen.isEmpty()) {
                seen << window->Panel1->text() << window->lblServidor->text()
                     << window->btnCancelar->text()
                     << QString::number(window->windowModality() == Qt::ApplicationModal);
                // The terminal's re-reading comes due during the wait, before the next tick.
                if (terminal)
                    terminal->refreshTimer->start(1);
                return;
            }
            poll.stop();
            if (cancel)
                clickThrough(window->btnCancelar);
            else
                paused.reset(); // the server answers: the wait ends by itself
        });
        poll.start(10);
        if (atStart)
            startDataModule(*DM, server.settings());
        else
            punch(*terminal, "A1");
        poll.stop();
        paused.reset();
        if (terminal) {
            QVERIFY(terminal->refreshTimer->isActive()); // it kept quiet during the wait
            terminal->refreshTimer->stop();
        }

        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[0], QString("Conectando ao servidor…"));
        QCOMPARE(
            seen[1],
            QStringLiteral("Aguardando a resposta do servidor 127.0.0.1:%1.").arg(server.port()));
        QCOMPARE(seen[2], QString("&Cancelar"));
        QCOMPARE(seen[3], QString("1"));
        QVERIFY(!qobject_cast<ConnectingWindow*>(QApplication::activeModalWidget()));
        if (cancel) {
            QCOMPARE(boxes.boxes.size(), 1);
            QVERIFY2(boxes.boxes[0].text.startsWith(
                         "A conexão com o servidor do banco de dados foi cancelada."),
                     qPrintable(boxes.boxes[0].text));
            QVERIFY(!DM->isConnected());
        } else {
            QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
            QVERIFY(DM->isConnected());
        }
        if (atStart) {
            QCOMPARE(DM->tbsetupIOpen(), !cancel);
        } else {
            QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), cancel ? 1 : 2);
            punch(*terminal, "A1"); // the next action connects as usual
            QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), cancel ? 2 : 3);
            QCOMPARE(boxes.boxes.size(), cancel ? 1 : 0);
        }
    }

    // An insert that gets no answer may have been stored: it is not sent again, and the
    // employee is told to look at the list before punching again.
    void punchWhoseInsertTimesOut()
    {
        FakeMessages boxes;
        startWithoutPunches();
        TFrmPontootica terminal(*DM);
        terminal.show();
        terminal.refreshTimer->stop();
        // Reads of ponto go on under another session's read lock; the insert waits for it.
        QSqlDatabase blocker = server.administrator("blocker");
        QVERIFY(QSqlQuery(blocker).exec("LOCK TABLES ponto READ"));
        QElapsedTimer action;
        action.start();
        punch(terminal, "A1");
        const qint64 stuck = action.elapsed();
        QVERIFY(QSqlQuery(blocker).exec("UNLOCK TABLES"));
        blocker.close();
        blocker = QSqlDatabase();
        QSqlDatabase::removeDatabase("blocker");
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.startsWith("Não foi possível confirmar se o ponto foi "
                                                "gravado") &&
                     boxes.boxes[0].text.contains("Confira a lista"),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY2(stuck < (TDM::IoTimeoutSeconds + 3) * 1000, qPrintable(QString::number(stuck)));
        QTest::qWait(500); // the server may finish the insert it was waiting with
        const int stored = server.sql("SELECT COUNT(*) FROM ponto").toInt();
        QVERIFY(stored <= 1);
        punch(terminal, "A1");
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), stored + 1);
        std::printf("insert without an answer: reported after %lld ms; %d row(s) of it stored\n",
                    static_cast<long long>(stuck), stored);
    }

    void serverStoppedDuringABuild()
    {
        QVERIFY(server.start());
        server.sql("DELETE FROM ponto");
        server.sql("INSERT INTO ponto (codigofuncionario, data, hora) SELECT CodigoFuncionario, "
                   "CURDATE(), '08:00:00' FROM funcionario WHERE senha = 'A1'");
        server.sql("INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (1, CURDATE())");
        const int tableRows = server.sql("SELECT COUNT(*) FROM pontocontadortemp").toInt();
        FakeMessages boxes;
        DM = new TDM;
        startDataModule(*DM, server.settings());

        // Another connection holds ponto, so the build waits there when the server stops.
        QSqlDatabase blocker = server.administrator("blocker");
        QVERIFY(QSqlQuery(blocker).exec("LOCK TABLES ponto WRITE"));
        {
            TOpPontoFunc options(*DM);
            OpPontoFunc = &options;
            options.show();
            const auto stopping = server.killLater(700);
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
            QVERIFY(stopping->waitForFinished(60000));
            OpPontoFunc = nullptr;
            QVERIFY(!options.isVisible());
        }
        blocker.close();
        blocker = QSqlDatabase();
        QSqlDatabase::removeDatabase("blocker");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(server.start());
        // The work table is replaced in one transaction after the punches are read: it holds
        // what it held before, whole, nothing of the build cut short.
        QCOMPARE(server.sql("SELECT COUNT(*) FROM pontocontadortemp").toInt(), tableRows);
    }

    void withoutTheRightToEmptyTheWorkTable()
    {
        QVERIFY(server.start());
        server.sql("DELETE FROM pontocontadortemp");
        server.sql(
            "INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (7, '2020-01-01')");
        const int punches = server.sql("SELECT COUNT(*) FROM ponto").toInt();
        server.sql("REVOKE DELETE ON ponto.pontocontadortemp FROM 'ponto_estacao'@'127.0.0.1'");
        FakeMessages boxes;
        DM = new TDM;
        startDataModule(*DM, server.settings());
        {
            TOpPontoFunc options(*DM);
            options.show();
            options.DTI->setDate(QDate(2000, 1, 1));
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        }
        server.sql("GRANT DELETE ON ponto.pontocontadortemp TO 'ponto_estacao'@'127.0.0.1'");
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains("DELETE"), qPrintable(boxes.boxes[0].text));
        QVERIFY(openPreviews().isEmpty());
        QCOMPARE(server.sql("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 1);
        QCOMPARE(server.sql("SELECT COUNT(*) FROM ponto").toInt(), punches);
        QCOMPARE(server.sql("SELECT IS_FREE_LOCK('ponto.pontocontadortemp')").toInt(), 1);
    }
};

PONTO_TEST_MAIN(TestServerFaults)
#include "tst_serverfaults.moc"
