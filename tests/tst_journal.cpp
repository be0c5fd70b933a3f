// The journal: every mark and change written by the server's triggers, with who, where and why;
// nothing the program's accounts can alter; tampering found by `ponto-admin verificar`.
#include "correction/PunchEditModel.h"
#include "db/ConfiguracaoGateway.h"
#include "db/Journal.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "registry/EmployeeRegistry.h"
#include "tests/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

namespace {

// The fixed day of the marks added directly and of the correction model's range; the date typed
// into the grid below must name this same day.
const QDate D1(2026, 3, 2);

// ponto-admin verificar against the test database, as root on the server's socket.
struct Verdict
{
    int exitCode = -1;
    QString text;
};

// Runs the admin program's check on the given database; an empty printedHash leaves out
// --hash-impresso, so only the chain itself is checked.
Verdict verificar(const QString& database, const QString& printedHash = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PONTO_SENHA is set to an empty value in the child's environment, replacing whatever the test
    // run had.
    environment.insert(QStringLiteral("PONTO_SENHA"), QString());
    process.setProcessEnvironment(environment);
    QStringList args{"--socket", qEnvironmentVariable("PONTO_TEST_SOCKET"), "--banco", database,
                     "verificar"};
    if (!printedHash.isEmpty())
        args << "--hash-impresso" << printedHash;
    process.start(qEnvironmentVariable("PONTO_ADMIN"), args);
    process.waitForFinished(60000);
    // Standard output and standard error are joined and trimmed, so callers search one text
    // whichever stream the verdict went to.
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
                .trimmed()};
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

    TestDatabase db{"journal"};
    int ana = 0;

    JournalEntry last()
    {
        // The journal is read through the admin connection, since the workstation account cannot
        // read it.
        QSqlQuery q(db.admin());
        q.exec("SELECT seq, nsr, evento, conta, estacao, motivo, antes, depois, data, hora, "
               "codigofuncionario FROM ponto_registro ORDER BY seq DESC LIMIT 1");
        JournalEntry entry;
        // An empty journal gives a default entry, whose seq tells a caller there was nothing.
        if (!q.next())
            return entry;
        entry.seq = q.value(0).toLongLong();
        // nsr stays empty when the column is NULL, as for included marks, so it compares equal to
        // std::nullopt.
        if (!q.value(1).isNull())
            entry.nsr = q.value(1).toLongLong();
        entry.evento = q.value(2).toString();
        entry.conta = q.value(3).toString();
        entry.estacao = q.value(4).toString();
        entry.motivo = q.value(5).toString();
        entry.antes = q.value(6).toString();
        entry.depois = q.value(7).toString();
        entry.data = q.value(8).toDate().toString(Qt::ISODate);
        entry.hora = q.value(9).toString();
        entry.codigo = q.value(10).toLongLong();
        return entry;
    }
    static QString jsonValue(const QString& json, const char* key)
    {
        // A key missing from the JSON, or text that is not JSON, gives an empty string.
        return QJsonDocument::fromJson(json.toUtf8()).object().value(key).toVariant().toString();
    }

    // Two modules on two accounts, so each event's conta shows which account made it.
    std::unique_ptr<TDM> m_workstation, m_supervisor;

private slots:
    void initTestCase()
    {
        // Each module gets its own connection name, so the two can stay open together.
        m_workstation = std::make_unique<TDM>(nullptr, "journal_ws");
        startDataModule(*m_workstation, db.settings());
        m_supervisor = std::make_unique<TDM>(nullptr, "journal_sup");
        startDataModule(*m_supervisor, db.supervisorSettings());
    }
    void cleanupTestCase()
    {
        m_workstation.reset();
        m_supervisor.reset();
    }
    void init()
    {
        db.emptyTables();
        ana = db.addEmployee("Ana Lima", "A1");
    }

    // Each kind of event, with the account, the workstation and the reason it came with.
    void everyKindOfEvent()
    {
        const QString station = QSysInfo::machineHostName();
        const QString workstationAccount = db.settings().user + "@127.0.0.1";
        const QString supervisorAccount = db.supervisor() + "@127.0.0.1";

        PunchList list(*m_workstation);
        // The first original mark after init gets record number 1.
        QCOMPARE(RecordPunch(list, "A1"), prRecorded);
        JournalEntry entry = last();
        QCOMPARE(entry.evento, QString("marcacao_original"));
        QCOMPARE(entry.nsr, std::optional<qint64>(1));
        QCOMPARE(entry.conta, workstationAccount);
        QCOMPARE(entry.estacao, station);
        QCOMPARE(entry.motivo, QString());
        QCOMPARE(entry.codigo, std::optional<qint64>(ana));
        // The journal copy of the mark leaves the password out.
        QVERIFY(!entry.depois.contains("senha"));

        db.addPunch(ana, "Ana Lima", D1, "08:00:00", "A1");
        PunchEditModel model(*m_supervisor);
        QStringList reasons{"Esqueceu de bater", "Relógio adiantado", "Batida em dobro"};
        QList<PunchEditModel::Change> asked;
        // The asker records which change it was asked for and answers with the next reason in
        // order: insert, edit, then delete.
        model.setReasonAsker([&](PunchEditModel::Change change) -> std::optional<QString> {
            asked << change;
            return reasons.takeFirst();
        });
        // The model is loaded with Ana's marks of the one day, so row 0 is the 08:00 mark.
        model.setRows(PontoGateway(*m_supervisor)
                          .selectPeriod(ana, D1, D1, PontoGateway::PeriodOrder::DateTimeId),
                      ana, D1, D1);
        // Inserted.
        model.insertAt(1);
        // The new row at index 1 gets the same day as the loaded mark.
        QVERIFY(model.setData(model.index(1, PunchEditModel::ColData), QString("02/03/2026"),
                              Qt::EditRole));
        QVERIFY(
            model.setData(model.index(1, PunchEditModel::ColHora), QString("12:00"), Qt::EditRole));
        QVERIFY(model.post());
        entry = last();
        QCOMPARE(entry.evento, QString("marcacao_incluida"));
        QCOMPARE(entry.nsr, std::nullopt); // an included mark has no record number
        QCOMPARE(entry.motivo, QString("Esqueceu de bater"));
        QCOMPARE(entry.conta, supervisorAccount);
        // The typed 12:00 is stored with seconds, 12:00:00.
        QCOMPARE(entry.hora, QString("12:00:00"));
        // Changed.
        model.moveTo(0);
        // Row 0 is the 08:00 mark; its hour becomes 07:55, giving antes 08:00:00 and depois
        // 07:55:00.
        QVERIFY(
            model.setData(model.index(0, PunchEditModel::ColHora), QString("07:55"), Qt::EditRole));
        QVERIFY(model.post());
        entry = last();
        QCOMPARE(entry.evento, QString("marcacao_alterada"));
        QCOMPARE(entry.motivo, QString("Relógio adiantado"));
        QCOMPARE(jsonValue(entry.antes, "hora"), QString("08:00:00"));
        QCOMPARE(jsonValue(entry.depois, "hora"), QString("07:55:00"));
        // Deleted.
        model.moveTo(1);
        // Row 1 is the mark inserted above, so the deleted entry's antes holds 12:00:00.
        model.deleteCurrent();
        entry = last();
        QCOMPARE(entry.evento, QString("marcacao_excluida"));
        QCOMPARE(entry.motivo, QString("Batida em dobro"));
        QCOMPARE(jsonValue(entry.antes, "hora"), QString("12:00:00"));
        QCOMPARE(asked, (QList<PunchEditModel::Change>{PunchEditModel::Change::Inserted,
                                                       PunchEditModel::Change::Edited,
                                                       PunchEditModel::Change::Deleted}));
        // The reason does not stay with the session.
        SqlResult motivo = m_supervisor->exec("SELECT @ponto_motivo IS NULL");
        // The session variable holding the reason is NULL after the posts, so a later statement on
        // the same connection gets no stale reason.
        QVERIFY(motivo.next());
        QCOMPARE(motivo.value(0).toInt(), 1);

        // The registry and the company's name.
        EmployeeRegistry registry(*m_supervisor);
        EmployeeRegistry::Form form;
        // The form starts from the stored employee, so only the name and the active flag change.
        form.original = *FuncionarioGateway(*m_supervisor).select(ana);
        form.nome = "Ana Lima Souza";
        form.ativo = true;
        QCOMPARE(registry.save(form).kind, EmployeeRegistry::Outcome::Saved);
        entry = last();
        QCOMPARE(entry.evento, QString("funcionario_alterado"));
        QCOMPARE(jsonValue(entry.depois, "NomeFuncionario"), QString("Ana Lima Souza"));
        // The employee's password, A1, is not in the new values.
        QVERIFY(!entry.depois.contains("A1"));
        ConfiguracaoGateway(*m_supervisor).saveCompanyName("Padaria Nova");
        QCOMPARE(last().evento, QString("empresa_alterada"));

        // Another program, as the server's administrator, with no reason.
        db.sql("UPDATE ponto SET hora = '07:00:00' WHERE hora = '07:55:00'");
        // A direct UPDATE as root fires the same triggers: the event is journaled with root's
        // account and an empty reason.
        entry = last();
        QCOMPARE(entry.evento, QString("marcacao_alterada"));
        QCOMPARE(entry.conta, QString("root@localhost"));
        QCOMPARE(entry.motivo, QString());
        db.sql("DELETE FROM ponto");
        QCOMPARE(last().evento, QString("marcacao_excluida"));

        // After legitimate events of every kind, including root's, the chain checks whole.
        const Verdict verdict = verificar(db.name());
        QCOMPARE(verdict.exitCode, 0);
        QVERIFY2(verdict.text.startsWith("íntegro: "), qPrintable(verdict.text));
    }

    // A change that writes the same values is no event.
    void nothingChangedIsNoEvent()
    {
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        const qint64 before = last().seq;
        // Setting a column to itself is expected to add no journal row.
        db.sql("UPDATE ponto SET hora = hora");
        QCOMPARE(last().seq, before);
    }

    // No account of the program writes the journal; the workstation does not even read it.
    void accountsCannotAlterTheJournal_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("statement");
        // Each statement is added for both accounts, seven each, then one read for the workstation
        // alone: 15 rows.
        for (const char* account : {"workstation", "supervisor"}) {
            const auto row = [&](const char* what, const char* statement) {
                QTest::addRow("%s: %s", account, what) << account << statement;
            };
            row("insert", "INSERT INTO ponto_registro (seq, evento, gravado_em, conta, estacao, "
                          "motivo, hash) VALUES (99, 'x', NOW(), 'x', 'x', 'x', 'x')");
            row("change", "UPDATE ponto_registro SET motivo = 'x'");
            row("delete", "DELETE FROM ponto_registro");
            row("truncate", "TRUNCATE ponto_registro");
            row("counter", "UPDATE ponto_registro_contador SET seq = 0");
            row("append", "CALL ponto_registrar('x', 1, NULL, NULL, NULL, NULL, NULL, NULL, "
                          "NULL)");
            row("drop a trigger", "DROP TRIGGER ponto_registro_ponto_exclusao");
        }
        QTest::newRow("workstation: read") << "workstation"
                                           << "SELECT seq FROM ponto_registro";
    }

    void accountsCannotAlterTheJournal()
    {
        QFETCH(QString, account);
        QFETCH(QString, statement);
        // A mark so the journal is not empty and its last seq can be compared.
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        const qint64 before = last().seq;
        const QSqlDatabase connection =
            openWorkstation("journal_" + account,
                            account == "workstation" ? db.settings() : db.supervisorSettings());
        {
            // The query lives in its own block so it is destroyed before its connection is removed
            // below.
            QSqlQuery q(connection);
            QVERIFY2(!q.exec(statement), qPrintable(statement));
            const int code = q.lastError().nativeErrorCode().toInt();
            // Access denied: to the table, the routine, or the command.
            QVERIFY2(QList<int>({1142, 1143, 1370, 1227, 1044}).contains(code),
                     qPrintable(q.lastError().text()));
        }
        // The connection is removed so the next row, which opens one of the same name, starts
        // fresh.
        QSqlDatabase::removeDatabase("journal_" + account);
        QCOMPARE(last().seq, before);
        // A refused statement left the journal whole.
        QCOMPARE(verificar(db.name()).exitCode, 0);
    }

    // What the server's administrator may still do to the journal, and what the check says.
    void tamperingIsFound_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("found");
        QTest::newRow("a field changed")
            << "UPDATE ponto_registro SET motivo = 'outro' WHERE seq = 3"
            << "quebrado no seq 3";
        QTest::newRow("a row deleted") << "DELETE FROM ponto_registro WHERE seq = 3"
                                       << "quebrado no seq 3";
        // The two rows trade seq through negative values, so no step gives two rows one seq; the
        // semicolons split it into three statements.
        QTest::newRow("two rows swapped")
            << "UPDATE ponto_registro SET seq = -seq WHERE seq IN (3, 4);"
               "UPDATE ponto_registro SET seq = 4 WHERE seq = -3;"
               "UPDATE ponto_registro SET seq = 3 WHERE seq = -4"
            << "quebrado no seq 3";
        QTest::newRow("a hash edited")
            << "UPDATE ponto_registro SET hash = REPEAT('0', 64) WHERE seq = 4"
            << "quebrado no seq 4";
        QTest::newRow("an original mark's number moved")
            << "UPDATE ponto_registro SET nsr = 7 WHERE nsr = 2"
            << "quebrado no seq";
        QTest::newRow("the end removed") << "DELETE FROM ponto_registro WHERE seq = 5"
                                         << "o contador termina no seq 5";
    }

    void tamperingIsFound()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, found);
        PunchList list(*m_workstation);
        for (const char* key : {"A1", "A1", "A1", "A1"})
            QCOMPARE(RecordPunch(list, key), prRecorded); // seq 2 to 5, NSR 1 to 4
        QCOMPARE(verificar(db.name()).exitCode, 0);
        db.journalBrokenOnPurpose();
        // Each statement between semicolons runs on its own.
        for (const QString& statement : tampering.split(';'))
            db.sql(statement);
        const Verdict verdict = verificar(db.name());
        // Exit code 1 is the verdict for a broken journal, against 0 when whole.
        QCOMPARE(verdict.exitCode, 1);
        QVERIFY2(verdict.text.contains(found), qPrintable(verdict.text));
    }

    // The end cut and the chain made whole again: only a hash printed before shows it.
    void endCutAgainstThePrintedHash()
    {
        PunchList list(*m_workstation);
        for (const char* key : {"A1", "A1", "A1"})
            QCOMPARE(RecordPunch(list, key), prRecorded);
        const JournalEnd printed = Journal::end(*m_workstation);
        // The employee added in init is seq 1 and the three punches are seq 2 to 4.
        QCOMPARE(printed.seq, 4);
        const Verdict before = verificar(db.name(), printed.hash);
        QCOMPARE(before.exitCode, 0);
        QCOMPARE(
            before.text,
            QStringLiteral("íntegro: 4 registros, último seq 4, último hash %1").arg(printed.hash));
        db.journalBrokenOnPurpose();
        db.sql("DELETE FROM ponto_registro WHERE seq = 4");
        // The counter is rewound to the row before the cut, with its hash, so the shortened chain
        // is consistent in itself.
        db.sql("UPDATE ponto_registro_contador SET seq = 3, nsr = 2, hash = (SELECT hash FROM "
               "ponto_registro WHERE seq = 3)");
        QCOMPARE(verificar(db.name()).exitCode, 0); // consistent without the paper
        // Only the hash printed before the cut differs from the new end, and only this check,
        // given that hash, fails.
        const Verdict after = verificar(db.name(), printed.hash);
        QCOMPARE(after.exitCode, 1);
        QVERIFY2(after.text.contains("o diário foi cortado ou refeito"), qPrintable(after.text));
    }

    // The text a hash covers, as documented: the known answer of one row.
    void hashedTextIsUnambiguous()
    {
        JournalEntry a;
        a.seq = 1;
        a.evento = "x";
        a.nome = "A|B";
        a.antes = QString();
        JournalEntry b = a;
        b.nome = "A";
        b.antes = "|B";
        // In a, nome is "A|B" and antes empty; in b, nome "A" and antes "|B". Joined without
        // lengths both would read alike; the hashes must differ.
        QVERIFY(Journal::hashOf(a, {}) != Journal::hashOf(b, {}));
        // Each non-empty field is written as its length, a colon and its text, empty ones as
        // nothing between dashes, and the previous hash last; so "A|B" appears as 3:A|B.
        QCOMPARE(Journal::hashedText(a, "h"), QString("1:1-1:x-----3:A|B-----h"));
        JournalEntry accents = a;
        // Nine letters and one emoji are 10 characters but 11 UTF-16 units, so the prefix 10 shows
        // the length counts characters.
        accents.nome = "Conceição😀";
        QVERIFY(Journal::hashedText(accents, {})
                    .contains("10:Conceição😀")); // characters, not UTF-16 units
    }
};

PONTO_TEST_MAIN(TestJournal)
#include "tst_journal.moc"
