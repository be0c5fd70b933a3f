// The terminal left running: automatic re-readings and punches do not make it grow.
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/UPontootica.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

namespace {

// Resident memory of this process in kilobytes (Linux).
long rssKb()
{
    // Both statm fields used here are counts of pages, and the second is the resident set.
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // A missing field becomes an empty array and reads as 0. Pages times page size in kB: for
    // example, 1000 pages of 4096 bytes give 1000 × 4 = 4000 kB.
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

class TestMemory : public QObject
{
    Q_OBJECT

    TestDatabase db{"memory"};

    static void punch(TFrmPontootica& terminal, const QString& password)
    {
        QTest::keyClicks(terminal.edtLocalizar, password);
        QTest::mouseClick(terminal.SpeedButton2, Qt::LeftButton);
    }

    static void rereadings(TFrmPontootica& terminal, int count)
    {
        int seen = 0;
        // Each modelReset of MyPonto counts as one re-reading. The connection is dropped before
        // returning because the lambda holds the local seen by reference.
        const auto connection =
            QObject::connect(terminal.MyPonto, &QAbstractItemModel::modelReset, [&] { ++seen; });
        // Interval 0 fires the refresh on every event-loop pass. The regular interval is restored
        // afterward.
        terminal.refreshTimer->setInterval(0);
        QTRY_VERIFY_WITH_TIMEOUT(seen >= count, 120000);
        terminal.refreshTimer->setInterval(TFrmPontootica::RefreshIntervalMs);
        QObject::disconnect(connection);
    }

private slots:
    void terminalStaysSmall()
    {
        const QByteArray photo = samplePhoto("JPEG");
        // Keys are zero-padded, M000 to M134, each employee with the same JPEG photo.
        for (int i = 0; i < 135; ++i)
            db.addEmployee(QStringLiteral("Funcionário %1").arg(i),
                           QStringLiteral("M%1").arg(i, 3, 10, QChar('0')), "S", photo);
        DM = new TDM;
        startDataModule(*DM, db.settings());
        FakeMessages boxes;
        TFrmPontootica terminal(*DM);
        terminal.show();

        // Warm up: caches, fonts and prepared statements settle first.
        for (int i = 125; i < 135; ++i)
            for (int n = 0; n < 4; ++n)
                punch(terminal, QStringLiteral("M%1").arg(i, 3, 10, QChar('0')));
        rereadings(terminal, 100);
        const long before = rssKb();

        // 125 keys × 4 = 500 punches. With the warm-up's 40 the table holds 540, the count checked
        // below.
        for (int i = 0; i < 125; ++i)
            for (int n = 0; n < 4; ++n)
                punch(terminal, QStringLiteral("M%1").arg(i, 3, 10, QChar('0')));
        rereadings(terminal, 1000);
        const long after = rssKb();

        std::printf("terminal RSS: %ld kB before, %ld kB after 500 punches and 1000 re-readings "
                    "(growth %ld kB)\n",
                    before, after, after - before);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), 540);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed memory back in its quarantine: the figure says nothing.
        std::printf("built with AddressSanitizer: the bound is checked in the plain build\n");
#else
        QVERIFY2(after - before < 8 * 1024, "the terminal grew by more than 8 MB");
#endif
        delete DM;
    }
};

PONTO_TEST_MAIN(TestMemory)
#include "tst_memory.moc"
