// Several workstations on one database at the same time: separate processes, each with its
// own connection.
#include "db/Journal.h"
#include "db/NamedLock.h"
#include "db/UDm.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"

#include <QProcess>

#include <csignal>

namespace {

QProcess* start(const QStringList& args, QObject* parent)
{
    auto* process = new QProcess(parent);
    process->setProgram(QCoreApplication::applicationDirPath() + "/ponto-workstation");
    process->setArguments(args);
    process->start();
    return process;
}

} // namespace

class TestWorkstations : public QObject
{
    Q_OBJECT

    TestDatabase db{"workstations"};

private slots:
    void initTestCase()
    {
        // The workstations' account, as their Admin.ini would name it.
        qputenv("PONTO_TEST_USER", db.settings().user.toUtf8());
        qputenv("PONTO_TEST_PASSWORD", db.settings().password.toUtf8());
    }
    void init() { db.emptyTables(); }

    // Eight workstations, 200 punches each, all at once.
    void punchesAtTheSameTime()
    {
        for (int ws = 0; ws < 8; ++ws)
            for (int i = 0; i < 50; ++i)
                db.addEmployee(QStringLiteral("Func %1-%2").arg(ws).arg(i),
                               QStringLiteral("P%1%2").arg(ws).arg(i, 2, 10, QChar('0')));
        QList<QProcess*> processes;
        for (int ws = 0; ws < 8; ++ws)
            processes << start({db.name(), "punch", QStringLiteral("P%1").arg(ws), "50", "4"},
                               this);
        for (QProcess* process : processes) {
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitCode(), 0);
            QCOMPARE(process->readAllStandardOutput().trimmed(), QByteArray("200 0"));
        }
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), 1600);
        QCOMPARE(db.scalar("SELECT COUNT(DISTINCT id) FROM ponto").toInt(), 1600);
        // Every password four times, with its own employee's code and name.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM (SELECT senha FROM ponto GROUP BY senha "
                           "HAVING COUNT(*) = 4) AS four")
                     .toInt(),
                 400);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto p JOIN funcionario f ON "
                           "f.CodigoFuncionario = p.codigofuncionario AND f.senha = p.senha AND "
                           "f.NomeFuncionario = p.nomefuncionario")
                     .toInt(),
                 1600);
        // Every punch has its one journal row: numbers and NSRs with no gap or repeat, and the
        // chain holds.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto_registro WHERE evento = "
                           "'marcacao_original'")
                     .toInt(),
                 1600);
        QCOMPARE(db.scalar("SELECT COUNT(DISTINCT ponto_id) FROM ponto_registro WHERE evento = "
                           "'marcacao_original'")
                     .toInt(),
                 1600);
        QCOMPARE(db.scalar("SELECT CONCAT(MIN(nsr), '-', MAX(nsr), '-', COUNT(DISTINCT nsr)) "
                           "FROM ponto_registro")
                     .toString(),
                 QString("1-1600-1600"));
        const JournalCheck check = Journal::verify(db.admin());
        QVERIFY2(check.intact, qPrintable(check.fault));
        QCOMPARE(check.count, 2000); // the 400 employees added, then the 1,600 marks
    }

    // Every workstation punching one password at one instant: the day's limit holds, however
    // the count and the insert of the workstations interleave.
    void samePasswordAtTheSameInstant_data()
    {
        QTest::addColumn<int>("workstations");
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<int>("trials");
        QTest::newRow("eight on a fresh day") << 8 << 0 << 20;
        QTest::newRow("two for the fifth") << 2 << 3 << 10;
    }

    void samePasswordAtTheSameInstant()
    {
        QFETCH(int, workstations);
        QFETCH(int, storedBefore);
        QFETCH(int, trials);
        const int code = db.addEmployee("Ana", "R1");
        const QDate today = db.scalar("SELECT DATE(SYSDATE())").toDate();
        QStringList wrong;
        for (int trial = 0; trial < trials; ++trial) {
            db.sql("DELETE FROM ponto");
            for (int i = 0; i < storedBefore; ++i)
                db.addPunch(code, "Ana", today, QStringLiteral("0%1:00:00").arg(i + 6), "R1");
            QList<QProcess*> processes;
            for (int ws = 0; ws < workstations; ++ws)
                processes << start({db.name(), "once", "R1"}, this);
            for (QProcess* process : processes) {
                QVERIFY(process->waitForReadyRead(60000));
                QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
            }
            // Written through at once: a QProcess sends its buffer only when waited on.
            for (QProcess* process : processes) {
                process->write("go\n");
                QVERIFY(process->waitForBytesWritten(10000));
            }
            int recorded = 0;
            for (QProcess* process : processes) {
                QVERIFY(process->waitForFinished(60000));
                QCOMPARE(process->exitCode(), 0);
                const QByteArray outcome = process->readAllStandardOutput().trimmed();
                QVERIFY2(outcome == QByteArray::number(prRecorded) ||
                             outcome == QByteArray::number(prDayLimit),
                         outcome.constData());
                recorded += outcome == QByteArray::number(prRecorded);
                delete process;
            }
            const int stored = db.scalar("SELECT COUNT(*) FROM ponto").toInt();
            if (stored != 4 || recorded != 4 - storedBefore)
                wrong << QStringLiteral("trial %1: %2 stored, %3 told recorded")
                             .arg(trial + 1)
                             .arg(stored)
                             .arg(recorded);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // Four workstations building day sheets of different employees at once.
    void buildsAtTheSameTime()
    {
        const QDate first(2026, 3, 2);
        QList<int> codes;
        for (int ws = 0; ws < 4; ++ws) {
            const int code =
                db.addEmployee(QStringLiteral("Func %1").arg(ws), QStringLiteral("B%1").arg(ws));
            codes << code;
            // ws + 1 days of punches, each day ws + 1 hours.
            for (int day = 0; day <= ws; ++day) {
                db.addPunch(code, "x", first.addDays(day), "08:00:00");
                db.addPunch(code, "x", first.addDays(day),
                            QStringLiteral("%1:00:00").arg(9 + ws, 2, 10, QChar('0')));
            }
        }
        QList<QProcess*> processes;
        for (int ws = 0; ws < 4; ++ws)
            processes << start(
                {db.name(), "build", QString::number(codes[ws]), "2026-03-01", "2026-03-31", "25"},
                this);
        for (int ws = 0; ws < 4; ++ws) {
            QProcess* process = processes[ws];
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitCode(), 0);
            const QList<QByteArray> lines = process->readAllStandardOutput().trimmed().split('\n');
            QCOMPARE(lines.size(), 25);
            const int hours = (ws + 1) * (ws + 1);
            const QByteArray expected =
                QByteArray::number(ws + 1) + ' ' +
                QStringLiteral("%1:00:00").arg(hours, 2, 10, QChar('0')).toLatin1();
            for (const QByteArray& line : lines)
                QCOMPARE(line, expected);
        }
    }

    // A workstation frozen while it holds the day sheet's lock (a suspended laptop, a stopped
    // process): the server ends its session soon after, and another workstation builds.
    void frozenWorkstationLosesTheLock()
    {
        const int code = db.addEmployee("Ana", "F1");
        db.addPunch(code, "F1", QDate(2026, 3, 2), "08:00:00");
        QProcess* holder = start({db.name(), "hold"}, this);
        QVERIFY(holder->waitForReadyRead(30000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));
        ::kill(static_cast<pid_t>(holder->processId()), SIGSTOP);
        const auto thaw = qScopeGuard([holder] {
            ::kill(static_cast<pid_t>(holder->processId()), SIGCONT);
            holder->kill();
            holder->waitForFinished(10000);
        });

        TDM dm(nullptr, "other");
        dm.DataModuleCreate(db.settings());
        // Each try waits for the lock as long as a user's does; enough tries to outlast the
        // frozen session's limit, far fewer than the server's own idle limit of hours.
        const int tries = NamedLock::IdleLimitSeconds / DaySheetBuilder::LockTimeoutSeconds + 2;
        int busy = 0;
        std::optional<DaySheet> sheet;
        while (!sheet && busy < tries) {
            try {
                sheet = DaySheetBuilder(dm).build(code, "Ana", QDate(2026, 3, 1),
                                                  QDate(2026, 3, 31), DaySheetVariant::Report);
            } catch (const DaySheetBusy&) {
                ++busy;
            }
        }
        QVERIFY(busy >= 1); // the frozen workstation did hold it
        QVERIFY2(sheet.has_value(), "the frozen workstation kept the lock");
        QCOMPARE(sheet->rows.size(), 1);
        // The frozen session is gone from the server.
        QCOMPARE(
            db.scalar("SELECT IS_USED_LOCK(:name) IS NULL", {{"name", DaySheetBuilder::LockName}})
                .toInt(),
            1);
    }

    // The lock tells a lock held elsewhere from one taken, and its release puts the session's
    // waits back.
    void namedLockBusyAndReleased()
    {
        TDM first(nullptr, "first"), second(nullptr, "second");
        first.DataModuleCreate(db.settings());
        second.DataModuleCreate(db.settings());
        const auto waits = [](TDM& dm) {
            SqlResult result = dm.exec("SELECT @@SESSION.lock_wait_timeout, "
                                       "@@SESSION.innodb_lock_wait_timeout, "
                                       "@@SESSION.wait_timeout, @@SESSION.net_write_timeout");
            result.next();
            return QStringList{result.value(0).toString(), result.value(1).toString(),
                               result.value(2).toString(), result.value(3).toString()};
        };
        const QStringList own = waits(first);
        {
            NamedLock held(first, "ponto.teste", 1);
            QVERIFY(held.isHeld());
            const QString idle = QString::number(NamedLock::IdleLimitSeconds);
            QCOMPARE(waits(first), (QStringList{"1", "1", idle, idle}));
            NamedLock other(second, "ponto.teste", 1);
            QVERIFY(!other.isHeld());
            QCOMPARE(waits(second), own); // a lock not taken leaves nothing changed
        }
        QCOMPARE(waits(first), own);
        NamedLock after(second, "ponto.teste", 1);
        QVERIFY(after.isHeld()); // the guard released it on leaving scope
    }
};

PONTO_TEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
