// One workstation for the concurrency tests: a process with its own connection.
//   ponto-workstation DATABASE punch PREFIX PASSWORDS ROUNDS [SHARED]
//       punches every password PREFIXnn (nn < PASSWORDS) ROUNDS times; prints recorded/other;
//       with SHARED, punches that password too before each round and prints, third, how
//       often it was recorded
//   ponto-workstation DATABASE build CODE FIRST LAST ROUNDS
//       builds the day sheet ROUNDS times; prints "rows total" of each build, and "mixed" when
//       a build read back a row of another employee
//   ponto-workstation DATABASE once PASSWORD
//       connects, prints "ready", punches PASSWORD once when a line comes on standard input and
//       prints the outcome's number: several of them started together punch at one instant;
//       the server it ended on goes to standard error
//   ponto-workstation DATABASE hold
//       takes the day sheet's lock, prints "held" and waits to be stopped or killed
#include "db/NamedLock.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"

#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(2);
    if (args.size() < (mode == "hold" ? 3 : mode == "once" ? 4 : mode == "punch" ? 6 : 7))
        return 2;
    TDM dm(nullptr);
    // The account comes as the test's Admin.ini would give it; PONTO_TEST_SERVIDOR, a SERVIDOR
    // list, for the nodes of a cluster.
    ConnectionSettings settings{TestDatabase::port(), "127.0.0.1", args[1]};
    if (qEnvironmentVariableIsSet("PONTO_TEST_SERVIDOR"))
        settings.server = qEnvironmentVariable("PONTO_TEST_SERVIDOR");
    settings.user = qEnvironmentVariable("PONTO_TEST_USER");
    settings.password = qEnvironmentVariable("PONTO_TEST_PASSWORD");
    startDataModule(dm, settings);
    try {
        if (args[2] == "hold") {
            NamedLock lock(dm, DaySheetBuilder::LockName, DaySheetBuilder::LockTimeoutSeconds);
            std::printf("%s\n", lock.isHeld() ? "held" : "busy");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        } else if (args[2] == "once") {
            PunchList list(dm);
            dm.exec(QStringLiteral("SELECT 1")); // the link is open before the signal comes
            std::printf("ready\n");
            std::fflush(stdout);
            char line[8];
            if (!std::fgets(line, sizeof line, stdin))
                return 3;
            std::printf("%d\n", int(RecordPunch(list, args[3])));
            std::fprintf(stderr, "%s\n", qPrintable(dm.serverName()));
        } else if (args[2] == "punch") {
            PunchList list(dm);
            const QString shared = args.value(6);
            int recorded = 0, other = 0, sharedRecorded = 0;
            for (int round = 0; round < args[5].toInt(); ++round) {
                if (!shared.isEmpty())
                    sharedRecorded += RecordPunch(list, shared) == prRecorded;
                for (int i = 0; i < args[4].toInt(); ++i) {
                    const QString password =
                        args[3] + QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
                    (RecordPunch(list, password) == prRecorded ? recorded : other)++;
                }
            }
            if (shared.isEmpty())
                std::printf("%d %d\n", recorded, other);
            else
                std::printf("%d %d %d\n", recorded, other, sharedRecorded);
        } else {
            const int code = args[3].toInt();
            const QDate first = QDate::fromString(args[4], Qt::ISODate);
            const QDate last = QDate::fromString(args[5], Qt::ISODate);
            for (int round = 0; round < args[6].toInt(); ++round) {
                const DaySheet sheet =
                    DaySheetBuilder(dm).build(code, "x", first, last, DaySheetVariant::Report);
                bool mixed = false;
                for (const DaySheetRow& row : sheet.rows)
                    mixed = mixed || row.codigofuncionario != code;
                std::printf("%lld %s%s\n", static_cast<long long>(sheet.rows.size()),
                            qPrintable(sheet.periodTotal), mixed ? " mixed" : "");
            }
        }
    } catch (const AppError& error) {
        std::printf("error %s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
