// What the server lets each account of the program do, as ponto-admin installs them: the
// statements an attacker with the workstation's or a supervisor's password would send, each
// refused with the server's access error, and the kinds of statement the program sends,
// allowed. The program's own statements run as these accounts throughout the other tests.
#include "db/Installation.h"
#include "tests/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>

class TestRights : public QObject
{
    Q_OBJECT

    TestDatabase db{"rights"};
    // A second test database: its name qualifies the table in the "read another database" row, so
    // the refusal must come from the server's rights and not from a missing table.
    TestDatabase other{"rights_other"};

private slots:
    // Seeds one employee with one punch, then opens two connections named "workstation" and
    // "supervisor"; statements() finds each by the text in its account column, so the names here
    // and in the data must match.
    void initTestCase()
    {
        db.addPunch(db.addEmployee("Ana", "A1"), "Ana", QDate::currentDate(), "08:00:00", "A1");
        openWorkstation("workstation", db.settings());
        openWorkstation("supervisor", db.supervisorSettings());
    }
    void cleanupTestCase()
    {
        // Connections are dropped by the names given in initTestCase.
        QSqlDatabase::removeDatabase("workstation");
        QSqlDatabase::removeDatabase("supervisor");
    }

    void statements_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        const QString otherPonto = QStringLiteral("SELECT id FROM %1.ponto").arg(other.name());
        // Every statement below is added once for each account, giving rows named like
        // "supervisor: drop ponto"; each row carries its account, its statement and whether it
        // must run.
        for (const char* account : {"workstation", "supervisor"}) {
            const auto row = [&](const char* what, const QString& statement, bool allowed) {
                QTest::addRow("%s: %s", account, what) << account << statement << allowed;
            };
            // True only for the supervisor account; the last group of rows uses it as the expected
            // outcome, so those statements must run for the supervisor and be refused for the
            // workstation.
            const bool supervisor = qstrcmp(account, "supervisor") == 0;
            // Refused to both.
            row("read a password", "SELECT senha FROM funcionario", false);
            row("read a typed password", "SELECT senha FROM ponto", false);
            row("every column, passwords among them", "SELECT * FROM funcionario", false);
            row("a password through a comparison",
                "SELECT COUNT(*) FROM funcionario WHERE senha = 'A1'", false);
            row("insert a punch directly",
                "INSERT INTO ponto (data, hora, senha) VALUES (CURDATE(), '07:00:00', 'A1')",
                false);
            row("truncate ponto", "TRUNCATE TABLE ponto", false);
            row("drop ponto", "DROP TABLE ponto", false);
            row("read another database", otherPonto, false);
            row("read the accounts", "SELECT User FROM mysql.user", false);
            row("create an account", "CREATE USER 'intruso'@'%' IDENTIFIED BY 'x'", false);
            row("give a right", "GRANT SELECT ON ponto TO 'intruso'@'%'", false);
            row("read another system's passwords", "SELECT SENHA, contrasenha FROM setup_i", false);
            row("replace the punch routine", "DROP PROCEDURE ponto_bater", false);
            row("read the attempts' tokens", "SELECT ficha, id FROM ponto_tentativa", false);
            row("forget a token", "DELETE FROM ponto_tentativa", false);
            row("read the attempts by host", "SELECT host, resultado FROM ponto_acesso", false);
            row("lift a refusal", "DELETE FROM ponto_acesso", false);
            row("hold an employee's punches", "UPDATE ponto_vez SET vezes = 0", false);
            // Allowed to both: what the terminal, the day sheet and the report send.
            row("punch through the routine",
                "CALL ponto_bater('ZZ', '0123456789abcdef0123456789abcdef')", true);
            row("the terminal's list", "CALL ponto_lista('A1', CURDATE())", true);
            row("punches without passwords",
                "SELECT id, codigofuncionario, nomefuncionario, data, hora, foto, c, "
                "dataprocessamento FROM ponto",
                true);
            row("employees without passwords",
                "SELECT CodigoFuncionario, NomeFuncionario, Ativo, Foto FROM funcionario", true);
            row("the company's name", "SELECT Nome FROM configuracao", true);
            row("empty the day sheet", "TRUNCATE TABLE pontocontadortemp", true);
            row("fill the day sheet", "INSERT INTO pontocontadortemp (c) VALUES (1)", true);
            row("the day sheet's lock", "SELECT GET_LOCK('ponto.pontocontadortemp', 0)", true);
            // A supervisor's alone.
            row("change a punch", "UPDATE ponto SET hora = '08:01:00' WHERE id > 0", supervisor);
            row("delete a punch", "DELETE FROM ponto WHERE id = 0", supervisor);
            row("insert a punch for an employee", "CALL ponto_inserir(0, CURDATE(), '09:00:00')",
                supervisor);
            row("set a password", "UPDATE funcionario SET senha = 'B2' WHERE CodigoFuncionario = 0",
                supervisor);
            row("add an employee", "INSERT INTO funcionario (NomeFuncionario) VALUES ('Novo')",
                supervisor);
            row("delete an employee", "DELETE FROM funcionario WHERE CodigoFuncionario = 0",
                supervisor);
            row("whether a password is taken", "SELECT funcionario_senha_usada('A1', 0)",
                supervisor);
            row("the company's name changed", "UPDATE configuracao SET Nome = 'Outra'", supervisor);
        }
    }

    void statements()
    {
        QFETCH(QString, account);
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        // Looks up the connection that initTestCase opened under the row's account name.
        QSqlQuery query(QSqlDatabase::database(account));
        const bool ran = query.exec(statement);
        const QSqlError error = query.lastError();
        // For an allowed statement that fails, the failure message shows the server's error text.
        QVERIFY2(ran == allowed, qPrintable(error.text()));
        if (!allowed) {
            // The server's access error, not some other failure.
            const int code = error.nativeErrorCode().toInt();
            // Any one of these native codes counts as the refusal; a statement that fails with any
            // other code fails the row.
            const QList<int> denied = {1044, 1142, 1143, 1227, 1370, 1410};
            QVERIFY2(denied.contains(code),
                     qPrintable(error.nativeErrorCode() + " " + error.databaseText()));
        }
    }

    // A supervisor removed (ponto-admin supervisor remover) loses the connection at once, and
    // the account is gone for the next one.
    void removedSupervisorIsShutOut()
    {
        // A third connection, opened as the supervisor; SELECT 1 shows that it works before the
        // account is removed.
        QSqlDatabase session = openWorkstation("removed", db.supervisorSettings());
        QVERIFY(QSqlQuery(session).exec("SELECT 1"));
        // The removal goes through the admin connection, while the session opened above is still
        // open.
        Installation(db.admin(), db.name()).removeSupervisor(db.supervisor());
        QSqlQuery query(session);
        // The already open session is now refused a statement that the supervisor could run
        // before.
        QVERIFY(!query.exec("DELETE FROM ponto WHERE id = 0"));
        session.close();
        // Reopening with the same settings must fail, and the native code must be exactly 1045.
        QVERIFY(!session.open());
        QCOMPARE(session.lastError().nativeErrorCode(), QString("1045"));
    }
};

PONTO_TEST_MAIN(TestRights)
#include "tst_rights.moc"
