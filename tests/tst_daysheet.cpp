// The day sheet builder against the real server: slots, day totals, period total and the
// work table shared by workstations; every employee's day sheet of a period.
#include "db/UDm.h"
#include "tests/DaySheetText.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"
#include "timesheet/PeriodSheets.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

// Registers the enum with Qt's meta-type system, so that `QTest::addColumn<DaySheetVariant>` and
// `QFETCH` can carry it in a data row's QVariant.
Q_DECLARE_METATYPE(DaySheetVariant)

namespace {

// Three consecutive dates that most cases use as the whole period; bounds such as D1..D3 are
// checked as inclusive at both ends.
const QDate D1(2026, 3, 2), D2(2026, 3, 3), D3(2026, 3, 4);

// "2026-03-02 08:00:00" one punch a line; "2026-03-02 -" a punch without time.
QStringList punches(const QDate& date, std::initializer_list<const char*> times)
{
    // Each entry is "date time" with one space between, since addPunches splits on that space. For
    // example, punches(D1, {"08:00:00", "-"}) gives "2026-03-02 08:00:00" and "2026-03-02 -",
    // where "-" marks a punch stored without a time.
    QStringList list;
    for (const char* time : times)
        list << date.toString(Qt::ISODate) + u' ' + QLatin1String(time);
    return list;
}

// One expected row: "date hora hora01 hora02 hora03 total c", "-" for an empty slot.
QString row(const QDate& date, const char* slotTexts, const char* total, int c)
{
    // The four slot texts arrive as one string, so the first arg call fills %1 to %3 and the
    // second fills %4. For example, row(D1, "08:00:00 12:00:00 - -", "04:00:00", 2) gives
    // "2026-03-02 08:00:00 12:00:00 - - 04:00:00 2", which is the text that build() compares with
    // describe(r).
    return QStringLiteral("%1 %2 %3 %4")
        .arg(date.toString(Qt::ISODate), QLatin1String(slotTexts), QLatin1String(total))
        .arg(c);
}

} // namespace

// Every slot shares one data module, opened once for the whole run. init empties the tables and
// registers Ana and Bia again before each test, so no test sees another's punches or work-table
// rows.
class TestDaySheet : public QObject
{
    Q_OBJECT

    TestDatabase db{"daysheet"};
    // Created in initTestCase and deleted in cleanupTestCase. Its connection outlives each test,
    // so the tests that kill that connection also show that a later test can still use it.
    TDM* dm = nullptr;
    // Employee codes returned by addEmployee. They are set again in init because emptying the
    // tables can give new codes.
    int ana = 0, bia = 0;

    // Stores each "date time" line as one punch of the given code under the name "x". A "-" time
    // becomes a null QString, so that punch has no time.
    void addPunches(int code, const QStringList& lines)
    {
        for (const QString& line : lines) {
            const QStringList parts = line.split(u' ');
            db.addPunch(code, "x", QDate::fromString(parts[0], Qt::ISODate),
                        parts[1] == u"-" ? QString() : parts[1]);
        }
    }

private slots:
    void initTestCase()
    {
        // The connection settings come straight from the test database, so no Admin.ini is read
        // here.
        dm = new TDM(nullptr, "daysheet");
        startDataModule(*dm, db.settings());
    }
    void cleanupTestCase() { delete dm; }
    void init()
    {
        // Emptying runs before the employees are added, so Ana and Bia are the only registered
        // employees at the start of each test.
        db.emptyTables();
        ana = db.addEmployee("Ana", "A1");
        bia = db.addEmployee("Bia", "B1");
    }

    void build_data()
    {
        QTest::addColumn<QStringList>("punchList");
        QTest::addColumn<DaySheetVariant>("variant");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        // Short aliases that keep the data rows below on one line each.
        const auto C = DaySheetVariant::Correction;
        const auto R = DaySheetVariant::Report;

        // A lone punch has no partner, so the day and the period both total zero, and c counts the
        // one punch.
        QTest::newRow("one punch")
            << punches(D1, {"08:00:00"}) << C
            << QStringList{row(D1, "08:00:00 - - -", "00:00:00", 1)} << "00:00:00";
        QTest::newRow("two") << punches(D1, {"08:00:00", "12:00:00"}) << C
                             << QStringList{row(D1, "08:00:00 12:00:00 - -", "04:00:00", 2)}
                             << "04:00:00";
        // The third punch fills slot hora02 but has no partner, so only 08:00 to 12:00 counts.
        QTest::newRow("three: the first pair only")
            << punches(D1, {"08:00:00", "12:00:00", "13:00:00"}) << C
            << QStringList{row(D1, "08:00:00 12:00:00 13:00:00 -", "04:00:00", 3)} << "04:00:00";
        // The punches are given out of order and come back sorted into the slots. The total is
        // 08:00→12:00 (4:00) plus 13:00→17:30 (4:30), which makes 8:30.
        QTest::newRow("four") << punches(D1, {"13:00:00", "08:00:00", "17:30:00", "12:00:00"}) << C
                              << QStringList{row(D1, "08:00:00 12:00:00 13:00:00 17:30:00",
                                                 "08:30:00", 4)}
                              << "08:30:00";
        // Each pair's span drops its seconds before the spans are added. 08:00:40→12:00:10 is
        // 3:59:30 and becomes 3:59; 13:00:00→17:00:50 is 4:00:50 and becomes 4:00. The total is
        // 7:59:00, not the 8:00:20 that adding the raw spans would give.
        QTest::newRow("seconds lost per pair")
            << punches(D1, {"08:00:40", "12:00:10", "13:00:00", "17:00:50"}) << C
            << QStringList{row(D1, "08:00:40 12:00:10 13:00:00 17:00:50", "07:59:00", 4)}
            << "07:59:00";
        QTest::newRow("same time twice")
            << punches(D1, {"08:00:00", "08:00:00"}) << C
            << QStringList{row(D1, "08:00:00 08:00:00 - -", "00:00:00", 2)} << "00:00:00";
        // The punch without a time sorts as 00:00:00, ahead of 12:00, which makes a twelve-hour
        // pair.
        QTest::newRow("punch without time comes first as midnight")
            << punches(D1, {"12:00:00", "-"}) << C
            << QStringList{row(D1, "00:00:00 12:00:00 - -", "12:00:00", 2)} << "12:00:00";
        // The first pair spans 00:00→00:00, which is zero. The day's 08:00:00 equals the second
        // pair, 00:00→08:00, alone.
        QTest::newRow("midnight in slot two counts as absent")
            << punches(D1, {"00:00:00", "00:00:00", "00:00:00", "08:00:00"}) << C
            << QStringList{row(D1, "00:00:00 00:00:00 00:00:00 08:00:00", "08:00:00", 4)}
            << "08:00:00";
        // Each date is paired on its own. 22:00 on D1 and 06:00 on D2 are never joined, so both
        // days and the period total zero.
        QTest::newRow("night shift over two dates")
            << punches(D1, {"22:00:00"}) + punches(D2, {"06:00:00"}) << C
            << QStringList{row(D1, "22:00:00 - - -", "00:00:00", 1),
                           row(D2, "06:00:00 - - -", "00:00:00", 1)}
            << "00:00:00";

        // D2 holds six punches, but its row shows only the first four, and 18:00→19:00 is not
        // counted. The period total is 8 + 8 + 1 = 17 hours.
        const QStringList six =
            punches(D1, {"08:00:00", "12:00:00", "13:00:00", "17:00:00"}) +
            punches(D2, {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00", "19:00:00"}) +
            punches(D3, {"09:00:00", "10:00:00"});
        const QStringList sixRows = {row(D1, "08:00:00 12:00:00 13:00:00 17:00:00", "08:00:00", 4),
                                     row(D2, "08:00:00 12:00:00 13:00:00 17:00:00", "08:00:00", 4),
                                     row(D3, "09:00:00 10:00:00 - -", "01:00:00", 2)};
        QTest::newRow("six on one date, correction") << six << C << sixRows << "17:00:00";
        // The report goes on to the end of the period too: no date is lost after a fifth punch.
        QTest::newRow("six on one date, report") << six << R << sixRows << "17:00:00";

        QTest::newRow("period total 20:29:00")
            << punches(D1, {"08:00:00", "12:00:00", "13:00:00", "17:30:00"}) +
                   punches(D2, {"08:00:40", "12:00:10", "13:00:00", "17:00:50"}) +
                   punches(D3, {"08:00:00", "12:00:00"})
            << R
            << QStringList{row(D1, "08:00:00 12:00:00 13:00:00 17:30:00", "08:30:00", 4),
                           row(D2, "08:00:40 12:00:10 13:00:00 17:00:50", "07:59:00", 4),
                           row(D3, "08:00:00 12:00:00 - -", "04:00:00", 2)}
            << "20:29:00";

        // Period totals are not wrapped at 24 hours. Twenty-two eight-hour days give 176:00:00,
        // and 250 days give 2000:00:00, with four digits of hours. The 250 days from D1 still end
        // inside the one-year period that build() asks for.
        for (const auto& [days, total] : {std::pair{22, "176:00:00"}, {250, "2000:00:00"}}) {
            QStringList list, rows;
            for (int i = 0; i < days; ++i) {
                const QDate day = D1.addDays(i);
                list += punches(day, {"08:00:00", "12:00:00", "13:00:00", "17:00:00"});
                rows << row(day, "08:00:00 12:00:00 13:00:00 17:00:00", "08:00:00", 4);
            }
            QTest::newRow(qPrintable(QStringLiteral("%1 days of eight hours").arg(days)))
                << list << R << rows << total;
        }
    }

    void build()
    {
        QFETCH(QStringList, punchList);
        QFETCH(DaySheetVariant, variant);
        QFETCH(QStringList, rows);
        // Bia's punches share D1 with Ana's, so any row of Bia's in Ana's sheet would show the
        // builder not filtering by code.
        addPunches(ana, punchList);
        addPunches(bia, punches(D1, {"07:00:00", "19:00:00"})); // never in Ana's sheet

        DaySheetBuilder builder(*dm);
        // The period runs a year from D1, so every date in every data row falls inside it.
        const DaySheet sheet = builder.build(ana, "Ana Souza", D1, D1.addYears(1), variant);
        QVERIFY(sheet.hadPunches);
        // sheet.punches holds every punch read, including any beyond the fourth slot of a day; the
        // six-punch case reads twelve punches into three rows.
        QCOMPARE(sheet.punches.size(), punchList.size());
        QStringList got;
        for (const DaySheetRow& r : sheet.rows) {
            got << describe(r);
            // The row holds the code as a double, so the comparison converts Ana's int code.
            QCOMPARE(r.codigofuncionario, double(ana));
            QCOMPARE(r.nomefuncionario, QString("Ana Souza"));
        }
        QCOMPARE(got, rows);
        // QTEST compares the sheet's value against the "total" column of the current data row.
        QTEST(sheet.periodTotal, "total");
        // The table holds exactly what was read back.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), rows.size());
    }

    void periodBounds_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("rows");
        QTest::newRow("inclusive at both ends") << D1 << D3 << 3;
        QTest::newRow("one date") << D2 << D2 << 1;
        // A period whose first date comes after its last date yields no rows, without raising an
        // error.
        QTest::newRow("first after last") << D3 << D1 << 0;
        QTest::newRow("no punches in it") << D3.addDays(1) << D3.addDays(30) << 0;
    }

    void periodBounds()
    {
        addPunches(ana, punches(D1, {"08:00:00"}) + punches(D2, {"08:00:00"}) +
                            punches(D3, {"08:00:00"}));
        // A row of another code, dated outside the period, stands for leftovers from an earlier
        // build. The count below shows that the leftover is gone.
        db.sql("INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (99, '2020-01-01')");
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, rows);
        const DaySheet sheet =
            DaySheetBuilder(*dm).build(ana, "Ana", first, last, DaySheetVariant::Correction);
        // hadPunches is true exactly when the period produced rows.
        QCOMPARE(sheet.hadPunches, rows > 0);
        QCOMPARE(sheet.rows.size(), rows);
        // Emptied whole first, whether or not the period has punches.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), rows);
        // With no rows the period total is an empty string, not "00:00:00".
        if (rows == 0)
            QCOMPARE(sheet.periodTotal, QString());
    }

    // Punches at the same time are ordered by their stored key. The 07:00 punch comes first, then
    // the two 08:00 punches in the order addPunch returned their ids.
    void correctionListsSameTimesByKey()
    {
        const int first = db.addPunch(ana, "Ana", D1, "08:00:00");
        const int second = db.addPunch(ana, "Ana", D1, "08:00:00");
        db.addPunch(ana, "Ana", D1, "07:00:00");
        const DaySheet sheet =
            DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Correction);
        QCOMPARE(sheet.punches.size(), 3);
        QCOMPARE(sheet.punches[1].id, first);
        QCOMPARE(sheet.punches[2].id, second);
    }

    void lockHeldElsewhereEmptiesNothing()
    {
        // The test's own session takes the builder's named lock with no wait, playing the part of
        // another workstation's build.
        addPunches(ana, punches(D1, {"08:00:00"}));
        db.sql("INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (99, '2020-01-01')");
        QCOMPARE(db.scalar("SELECT GET_LOCK(:n, 0)", {{"n", DaySheetBuilder::LockName}}).toInt(),
                 1);
        QElapsedTimer waited;
        waited.start();
        try {
            DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Report);
            QFAIL("built under another workstation's lock");
        } catch (const AppError& error) {
            QCOMPARE(error.text(), DaySheetBuilder::BusyText);
        }
        // The build gives up only after waiting the builder's full lock timeout; 100 ms of slack
        // allows for timer rounding.
        QVERIFY(waited.elapsed() >= DaySheetBuilder::LockTimeoutSeconds * 1000 - 100);
        // Only the leftover row remains: no punch of Ana's was written and nothing was emptied
        // while the lock was busy.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 1);
        db.scalar("SELECT RELEASE_LOCK(:n)", {{"n", DaySheetBuilder::LockName}});
        // Once the lock is released, the same build succeeds on the same module.
        QVERIFY(DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Report).hadPunches);
    }

    // A session with an open transaction on the work table (a SQL tool in manual-commit mode):
    // one that only read it keeps nothing from the build, which replaces the rows at once; one
    // that locked its rows keeps the build waiting no longer than for the named lock, which
    // then says the same as when that lock is busy, with nothing emptied and the session's
    // own lock wait back.
    void tableHeldByAnOpenTransaction_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("busy");
        QTest::newRow("read") << "SELECT COUNT(*) FROM pontocontadortemp" << false;
        QTest::newRow("rows locked") << "SELECT COUNT(*) FROM pontocontadortemp FOR UPDATE" << true;
    }

    void tableHeldByAnOpenTransaction()
    {
        QFETCH(QString, statement);
        QFETCH(bool, busy);
        addPunches(ana, punches(D1, {"08:00:00"}));
        db.sql("INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (99, '2020-01-01')");
        // The session's lock-wait setting is read now and compared after the build, to show the
        // build puts it back even when it gives up.
        SqlResult before = dm->read("SELECT @@SESSION.innodb_lock_wait_timeout");
        QVERIFY(before.next());
        std::atomic<bool> holding = false, done = false;
        const ConnectionSettings settings = db.settings();
        // The thread plays a SQL tool that keeps a transaction open. The inner block ends the
        // QSqlDatabase and QSqlQuery handles before removeDatabase, which Qt expects to find no
        // live handles.
        std::thread tool([&] {
            {
                QSqlDatabase own = openWorkstation("tool", settings);
                QSqlQuery q(own);
                q.exec("START TRANSACTION");
                q.exec(statement);
                holding = true;
                // The transaction is held for at most 150 × 100 ms = 15 s, and ends early once the
                // build has returned and sets done.
                for (int i = 0; i < 150 && !done; ++i)
                    QThread::msleep(100); // a day in the field; 15 s here
                q.exec("COMMIT");
            }
            QSqlDatabase::removeDatabase("tool");
        });
        // The build must start only after the tool's transaction holds the table; otherwise
        // neither case would test anything.
        while (!holding)
            QThread::msleep(10);
        QElapsedTimer waited;
        waited.start();
        QString failure;
        try {
            DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Report);
        } catch (const AppError& error) {
            failure = error.text();
        }
        const qint64 ms = waited.elapsed();
        done = true;
        tool.join();
        if (busy) {
            QCOMPARE(failure.section(u'\n', 0, 0), DaySheetBuilder::BusyText);
            // The wait is bounded on both sides. It is at least the lock timeout less 100 ms, and
            // under the timeout plus 2 s, so the build cannot have waited for the tool's fifteen
            // seconds.
            QVERIFY2(ms >= DaySheetBuilder::LockTimeoutSeconds * 1000 - 100 &&
                         ms < (DaySheetBuilder::LockTimeoutSeconds + 2) * 1000,
                     qPrintable(QString::number(ms)));
            // The leftover row of code 99 survives, showing that nothing was emptied when the
            // build gave up.
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp WHERE codigofuncionario "
                               "= 99")
                         .toInt(),
                     1);
        } else {
            // A plain read leaves no row lock, so the build finishes within two seconds and
            // replaces the table with Ana's one row.
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp WHERE codigofuncionario "
                               "= :ana",
                               {{"ana", ana}})
                         .toInt(),
                     1);
        }
        // Whether it finished or gave up, the build leaves the named lock free.
        QCOMPARE(db.scalar("SELECT IS_FREE_LOCK(:n)", {{"n", DaySheetBuilder::LockName}}).toInt(),
                 1);
        SqlResult after = dm->read("SELECT @@SESSION.innodb_lock_wait_timeout");
        QVERIFY(after.next());
        QCOMPARE(after.value(0), before.value(0));
        // Once the tool has committed, a new build on the same module works.
        QVERIFY(DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Report).hadPunches);
        // Prints the measured wait for each data tag, so the time of each case shows in the test
        // log.
        std::printf("work table held by an open transaction (%s): the build %s after %lld ms\n",
                    QTest::currentDataTag(), busy ? "gave up" : "was done",
                    static_cast<long long>(ms));
    }

    void failedBuildReleasesTheLock()
    {
        addPunches(ana, punches(D1, {"08:00:00"}));
        // Without the work table the build fails partway, after it has taken the named lock.
        db.sql("RENAME TABLE pontocontadortemp TO pontocontadortemp_x");
        QVERIFY_THROWS_EXCEPTION(
            AppError, DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Report));
        db.sql("RENAME TABLE pontocontadortemp_x TO pontocontadortemp");
        // The failure path still releases the lock; otherwise every later build would report the
        // lock as busy.
        QCOMPARE(db.scalar("SELECT IS_FREE_LOCK(:n)", {{"n", DaySheetBuilder::LockName}}).toInt(),
                 1);
    }

    // A build that loses its link, before it begins or in the middle, starts again once from
    // the beginning and gives the whole day sheet.
    void buildStartsAgainAfterALostLink_data()
    {
        QTest::addColumn<bool>("inTheMiddle");
        QTest::newRow("dropped while idle") << false;
        QTest::newRow("killed in the punch query") << true;
    }

    void buildStartsAgainAfterALostLink()
    {
        QFETCH(bool, inTheMiddle);
        addPunches(ana, punches(D1, {"08:00:00", "12:00:00"}));
        // The id of the module's current link, which is killed below either while idle or during
        // the build.
        SqlResult id = dm->read("SELECT CONNECTION_ID()");
        QVERIFY(id.next());
        const qlonglong link = id.value(0).toLongLong();
        std::thread killer;
        if (!inTheMiddle) {
            db.sql(QStringLiteral("KILL CONNECTION %1").arg(link));
        } else {
            // Another session holds ponto, so the build waits in its punch query; a third one
            // kills the build's link there, then the holder, which frees ponto.
            QSqlDatabase holder = openAdministrator("holder", db.name());
            // The holder's write lock on ponto makes the build block inside its punch query, so
            // the kill lands in the middle of the build.
            QSqlQuery lock(holder);
            QVERIFY(lock.exec("LOCK TABLES ponto WRITE") && lock.exec("SELECT CONNECTION_ID()") &&
                    lock.next());
            const qlonglong holderLink = lock.value(0).toLongLong();
            const QString database = db.name();
            // The values are captured by copy because the thread runs while the test's locals may
            // change. After 500 ms it kills the build's link first and the holder second, so ponto
            // is freed only after the build has lost its link.
            killer = std::thread([database, link, holderLink] {
                {
                    // Each thread needs its own named connection; a QSqlDatabase cannot be shared
                    // across threads.
                    QSqlDatabase own = openAdministrator("killer", database);
                    QThread::msleep(500);
                    QSqlQuery(own).exec(QStringLiteral("KILL CONNECTION %1").arg(link));
                    QSqlQuery(own).exec(QStringLiteral("KILL CONNECTION %1").arg(holderLink));
                }
                QSqlDatabase::removeDatabase("killer");
            });
        }
        DaySheet sheet;
        QString failure;
        try {
            sheet = DaySheetBuilder(*dm).build(ana, "Ana", D1, D1, DaySheetVariant::Report);
        } catch (const AppError& error) {
            failure = error.text();
        }
        // The killer is joined only in the middle case, the only case that started it.
        if (killer.joinable())
            killer.join();
        // The holder handle went out of scope with its block, so its named connection can now be
        // removed.
        QSqlDatabase::removeDatabase("holder");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The retried build gives one row with 08:00→12:00, leaves that one row in the table, and
        // leaves the lock free.
        QCOMPARE(sheet.rows.size(), 1);
        QCOMPARE(sheet.periodTotal, QString("04:00:00"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 1);
        QCOMPARE(db.scalar("SELECT IS_FREE_LOCK(:n)", {{"n", DaySheetBuilder::LockName}}).toInt(),
                 1);
    }

    // Two workstations building at the same time: each reads back its own rows only.
    void concurrentBuildsDoNotMix()
    {
        // Over 20 days Ana's single pair gives 20 × 4 h = 80:00:00. Bia's 09:00→10:00 pair gives
        // 20 × 1 h = 20:00:00, and her unpaired 11:00 adds nothing.
        for (int i = 0; i < 20; ++i) {
            addPunches(ana, punches(D1.addDays(i), {"08:00:00", "12:00:00"}));
            addPunches(bia, punches(D1.addDays(i), {"09:00:00", "10:00:00", "11:00:00"}));
        }
        std::atomic<int> faults = 0;
        const ConnectionSettings settings = db.settings();
        // Each workstation thread opens its own module and builds 15 times. A round counts as a
        // fault if the row count, the total or any row's code differs from its own employee's.
        const auto workstation = [&](int code, int expectedRows, const QString& total) {
            TDM own(nullptr, QStringLiteral("ws%1").arg(code));
            startDataModule(own, settings);
            for (int round = 0; round < 15; ++round) {
                const DaySheet sheet = DaySheetBuilder(own).build(code, "x", D1, D1.addDays(30),
                                                                  DaySheetVariant::Report);
                bool ok = sheet.rows.size() == expectedRows && sheet.periodTotal == total;
                for (const DaySheetRow& r : sheet.rows)
                    ok = ok && r.codigofuncionario == code;
                if (!ok)
                    ++faults;
            }
        };
        // Whoever else reads the work table meanwhile finds one build's rows, never two.
        std::atomic<bool> building = true;
        std::atomic<int> mixedReads = 0, reads = 0;
        // A third connection polls the work table while the builds run. More than one distinct
        // code in a single read means two builds' rows were visible together.
        std::thread reader([&] {
            TDM own(nullptr, QStringLiteral("reader"));
            startDataModule(own, settings);
            while (building) {
                SqlResult result = own.exec(QStringLiteral(
                    "SELECT COUNT(DISTINCT codigofuncionario) FROM pontocontadortemp"));
                if (result.next() && result.value(0).toInt() > 1)
                    ++mixedReads;
                ++reads;
            }
        });
        std::thread first(workstation, ana, 20, QStringLiteral("80:00:00"));
        std::thread second(workstation, bia, 20, QStringLiteral("20:00:00"));
        first.join();
        second.join();
        building = false;
        reader.join();
        QCOMPARE(faults.load(), 0);
        // This makes sure the reader took at least one sample, so the zero below means something.
        QVERIFY(reads > 0);
        QCOMPARE(mixedReads.load(), 0);
    }

    // Every employee's day sheet of a period.

    // Everyone with punches in the period, active or not and registered or not, in name
    // order; the list is taken once; the active employees without punches are named.
    void everyoneWithPunchesInNameOrder()
    {
        // Carlos is inactive ("N") but has punches, so he is built. Aaron is inactive with no
        // punches, so he is neither built nor named as left out.
        const int carlos = db.addEmployee("Carlos Saiu", "C1", "N");
        const int davi = db.addEmployee("Davi Sem Batida", "D1");
        const int eva = db.addEmployee("Eva Fora", "E1");
        db.addEmployee("Aaron Inativo", "I1", "N");
        addPunches(bia, punches(D1, {"08:00:00", "12:00:00"}) + punches(D3, {"09:00:00"}));
        addPunches(ana, punches(D2, {"08:00:00", "12:00:00", "13:00:00", "17:30:00"}));
        addPunches(carlos, punches(D1, {"07:00:00", "11:00:00"}));
        // Eva is active, but her only punch falls after D3, so she has no punches in the period.
        addPunches(eva, punches(D3.addDays(1), {"08:00:00"})); // after the period
        // The code 999 has no registered employee; the name stored with the punch is the one the
        // sheet uses.
        db.addPunch(999, "Zé Antigo", D2, "10:00:00");         // code no longer registered

        PeriodSheets everyone(*dm, D1, D3);
        everyone.start();
        // Ana, Bia, Carlos and code 999: four employees with punches from D1 to D3.
        QCOMPARE(everyone.total(), 4);
        // This punch arrives after start() took the list, so Davi is not built and is still named
        // as left out.
        addPunches(davi, punches(D2, {"08:00:00"})); // after the list was taken
        QStringList built;
        // next() names the employee whose sheet buildNext() builds, so names are collected before
        // each build.
        while (!everyone.atEnd()) {
            built << everyone.next().name;
            everyone.buildNext();
        }
        QCOMPARE(built, QStringList({"Ana", "Bia", "Carlos Saiu", "Zé Antigo"}));
        QStringList got;
        for (const EmployeeSheet& sheet : everyone.sheets()) {
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(sheet.code)
                       .arg(sheet.name)
                       .arg(sheet.rows.size())
                       .arg(sheet.periodTotal);
            for (const DaySheetRow& r : sheet.rows)
                QCOMPARE(r.codigofuncionario, double(sheet.code));
        }
        // Bia's two rows are D1's 4:00 pair and D3's lone 09:00, which gives 04:00:00.
        QCOMPARE(got, QStringList({QStringLiteral("%1 Ana 1 08:30:00").arg(ana),
                                   QStringLiteral("%1 Bia 2 04:00:00").arg(bia),
                                   QStringLiteral("%1 Carlos Saiu 1 04:00:00").arg(carlos),
                                   "999 Zé Antigo 1 00:00:00"}));
        // Only active employees without punches in the period at start() are listed, in name
        // order. Aaron, being inactive, is not.
        QCOMPARE(everyone.leftOut(), QStringList({"Davi Sem Batida", "Eva Fora"}));
        // Each build emptied the work table: the last one's rows are what it holds.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp WHERE codigofuncionario = 999")
                     .toInt(),
                 1);
        // Each build emptied the table, so only the last one, code 999's single row, remains.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 1);
    }

    // Another workstation holds the lock past the wait: the build is tried again, and when the
    // lock never comes free the caller gets the "being built elsewhere" error after the last
    // try, with nothing emptied.
    void busyLockIsTriedAgain_data()
    {
        // With freedBefore = 2, only the hook for attempt 2 runs. With 3, or never, attempts 2 and
        // 3 both run, and never ends in the busy error.
        QTest::addColumn<int>("freedBefore"); // the try before which the lock comes free; 0: never
        QTest::addColumn<QList<int>>("retries");
        QTest::newRow("free for the second try") << 2 << QList<int>{2};
        QTest::newRow("free for the last try") << 3 << QList<int>{2, 3};
        QTest::newRow("never free") << 0 << QList<int>{2, 3};
    }

    void busyLockIsTriedAgain()
    {
        QFETCH(int, freedBefore);
        addPunches(ana, punches(D1, {"08:00:00", "12:00:00"}));
        addPunches(bia, punches(D2, {"08:00:00"}));
        db.sql("INSERT INTO pontocontadortemp (codigofuncionario, data) VALUES (99, '2020-01-01')");
        const SqlParams lock = {{"n", DaySheetBuilder::LockName}};
        // The test session takes the lock with no wait, so every attempt by the module's own
        // session finds it busy until the hook releases it.
        QCOMPARE(db.scalar("SELECT GET_LOCK(:n, 0)", lock).toInt(), 1);

        PeriodSheets everyone(*dm, D1, D3, 1);
        QList<int> retries;
        // The hook is called before each retry with that retry's attempt number. It frees the lock
        // when the attempt matches the data row.
        everyone.beforeRetry = [&](int attempt) {
            retries << attempt;
            if (attempt == freedBefore)
                db.scalar("SELECT RELEASE_LOCK(:n)", lock);
        };
        everyone.start();
        if (freedBefore == 0) {
            QString told;
            try {
                everyone.buildNext();
            } catch (const DaySheetBusy& busy) {
                told = busy.text();
            }
            // The lock is released before the checks so that a failing check cannot leave it held
            // for later tests on the same server.
            db.scalar("SELECT RELEASE_LOCK(:n)", lock);
            QVERIFY2(told.startsWith("O quadro de horas está sendo montado em outra estação."),
                     qPrintable(told));
            // No sheet was finished, and the work table still holds only the leftover row.
            QCOMPARE(everyone.done(), 0);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), 1);
        } else {
            while (!everyone.atEnd())
                everyone.buildNext();
            QCOMPARE(everyone.sheets().size(), 2);
            // Ana sorts first; her 08:00→12:00 pair gives 04:00:00.
            QCOMPARE(everyone.sheets()[0].periodTotal, QString("04:00:00"));
        }
        QTEST(retries, "retries");
        // The three attempts match the retry numbers 2 and 3 recorded after the first try.
        QCOMPARE(PeriodSheets::Attempts, 3);
    }
};

PONTO_TEST_MAIN(TestDaySheet)
#include "tst_daysheet.moc"
