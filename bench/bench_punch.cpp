// Punches and the terminal's re-reading with photos of real sizes, against the private server.
// Every figure is measured in rounds alternating with the one it is compared to (A, B, A,
// B...), so the machine's drift falls on both; min and median are printed. Asserts nothing.
#include "bench/BenchSupport.h"
#include "db/ProfileFile.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "punch/UPontootica.h"
#include "tests/TestSupport.h"

#include <QLabel>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Each round times PerRound calls of one side before the other side runs its own.
constexpr int Rounds = 20;
constexpr int PerRound = 10;

// Other employees get codes 0 to 499, passwords Z0 to Z499 and dates over 1,500 days from
// 2020-01-01, so none of them shares a password with the P-numbered employees that punch.
void fillPonto(TestDatabase& db, int rows)
{
    // Other dates and passwords than the ones the benchmark punches.
    db.sql(QStringLiteral("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, c, "
                          "senha) SELECT seq % 500, CONCAT('Outro ', seq % 500), "
                          "DATE '2020-01-01' + INTERVAL (seq % 1500) DAY, "
                          "SEC_TO_TIME(28800 + seq % 36000), 1, CONCAT('Z', seq % 500) "
                          "FROM seq_1_to_%1")
               .arg(rows));
    db.sql("ANALYZE TABLE ponto");
}

// A database ready for punching: ponto filled with other punches, and employees with the
// photo, each with a password of their own so every punch meets a list of one.
struct Workstation
{
    // Order matters here: the database is filled and the employees are added before the data
    // module opens, and the PunchList is made only on the opened module. The arg padding turns
    // employee 7 into password P0007.
    Workstation(const QString& name, int pontoRows, const QByteArray& photo, int employees)
        : db(name), dm(nullptr, name)
    {
        fillPonto(db, pontoRows);
        for (int i = 0; i < employees; ++i) {
            passwords << QStringLiteral("P%1").arg(i, 4, 10, QChar('0'));
            db.addEmployee(QStringLiteral("Funcionário %1").arg(i), passwords.back(), "S", photo);
        }
        dm.DataModuleCreate(db.settings());
        list = std::make_unique<PunchList>(dm);
    }
    // Each call uses the next unused password, so a workstation can punch at most as many times as
    // it has employees.
    void punch()
    {
        // A refused punch stops the run, so no failed call is ever counted as a sample.
        if (RecordPunch(*list, passwords.at(next++)) != prRecorded)
            qFatal("punch refused");
    }
    // The cheapest round trip, on the same connection as the data module, serves as the baseline.
    void selectOne()
    {
        QSqlQuery q(dm.MyConnection1());
        q.exec("SELECT 1");
        q.next();
    }

    // Members are built in declaration order, so db exists before dm, and list is destroyed first,
    // while dm still exists.
    TestDatabase db;
    TDM dm;
    QStringList passwords;
    int next = 0;
    std::unique_ptr<PunchList> list;
};

void print(const char* name, const Samples& samples)
{
    // Both figures are in microseconds.
    std::printf("  %-44s min %9.1f us  median %9.1f us\n", name, samples.min(), samples.median());
}

// Four punches of today for one password, each with the photo given.
void fourPunches(TestDatabase& db, const QString& senha, const QByteArray& photo)
{
    // A null photo becomes a null variant of byte-array type, so the row stores SQL NULL and not
    // an empty blob.
    for (const char* hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
        db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha) "
               "VALUES (1, 'Quatro', :foto, CURDATE(), :hora, 1, :senha)",
               {{"foto", photo.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : photo},
                {"hora", hora},
                {"senha", senha}});
}

// A cluster of three nodes of its own (scripts/dbcluster.sh in a temporary folder), stopped at
// the end; its first port from PONTO_CLUSTER_PORT or a free block.
struct BenchCluster
{
    BenchCluster()
    {
        // Other users get read and enter rights on the temporary folder the script works in.
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther |
                                              QFileDevice::ReadOther);
        bool given = false;
        // A set PONTO_CLUSTER_PORT is taken as it is; otherwise up to 200 random bases from 20000
        // to 39999 are tried.
        first = qEnvironmentVariableIntValue("PONTO_CLUSTER_PORT", &given);
        for (int attempt = 0; !given && attempt < 200; ++attempt) {
            first = 20000 + QRandomGenerator::global()->bounded(20000);
            given = true;
            // A base is kept only if all 12 ports from it can be listened on locally, and each
            // probe closes when it goes out of scope.
            for (int i = 0; i < 12 && given; ++i) {
                QTcpServer probe;
                given = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(first + i));
            }
        }
        // ok stays false if the script fails to start the three nodes.
        ok = run({"start", dir.path(), QString::number(first), "3"});
    }
    // The stop runs on destruction even if the start failed.
    ~BenchCluster() { run({"stop", dir.path()}); }
    bool run(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A PONTO_ADMIN already in the environment wins over the built admin tool.
        if (!environment.contains(QStringLiteral("PONTO_ADMIN")))
            environment.insert(QStringLiteral("PONTO_ADMIN"),
                               QStringLiteral(PONTO_BINARY_DIR "/admin/ponto-admin"));
        process.setProcessEnvironment(environment);
        // The script's errors go straight to this process's error output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("bash"),
                      QStringList{QStringLiteral(PONTO_SOURCE_DIR "/scripts/dbcluster.sh")} + args);
        // It succeeds only if the script ends within 300,000 ms (five minutes) with exit code 0.
        return process.waitForFinished(300000) && process.exitCode() == 0;
    }
    QTemporaryDir dir;
    int first = 0;
    bool ok = false;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpTestApplication();
    // Punches carry a 150 KB photo, and the terminal test uses a 5 MB one.
    const QByteArray photo = cameraPhoto(150 * 1024);
    const QByteArray bigPhoto = cameraPhoto(5 * 1024 * 1024);
    constexpr int WarmUp = 50;
    // 2 × 50 + 2 × 20 × 10 + 20 = 520 passwords. small uses 50 for warm-up, 200 in the first
    // comparison, 20 counted and 200 against noJournal, which is 470.
    const int employees = 2 * WarmUp + 2 * Rounds * PerRound + 20;

    Workstation small("bench_punch", 1000, photo, employees);
    std::printf("punch (RecordPunch) with a %lld-byte JPEG photo, %d rounds of %d\n",
                static_cast<long long>(photo.size()), Rounds, PerRound);
    // Warm-up alternates both calls, so neither side starts cold.
    for (int i = 0; i < WarmUp; ++i) {
        small.punch();
        small.selectOne();
    }
    // The structured binding follows the argument order: round trips first, then punches.
    const auto [roundTrip, punch] = interleaved(
        Rounds, PerRound, [&] { small.selectOne(); }, [&] { small.punch(); });
    print("SELECT 1 round trip", roundTrip);
    print("RecordPunch, 1,000 rows in ponto", punch);
    std::printf("  ratio of medians: %.2f (goal <= 3)\n", punch.median() / roundTrip.median());
    constexpr int Counted = 20;
    // The change in the server's Questions counter over 20 punches, divided by 20, gives the
    // statements per punch.
    const qint64 statements = serverCounter(small.db, "QUESTIONS", [&] {
        for (int i = 0; i < Counted; ++i)
            small.punch();
    });
    std::printf("  statements per punch (server's Questions): %.1f\n",
                double(statements) / Counted);
    {
        // What the journal costs: the same punch where no trigger writes it.
        Workstation noJournal("bench_punch_sem_diario", 1000, photo, employees);
        // Dropping the three triggers leaves the punch path the same but without journal writes.
        for (const char* trigger :
             {"ponto_registro_ponto_inclusao", "ponto_registro_ponto_alteracao",
              "ponto_registro_ponto_exclusao"})
            noJournal.db.sql(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        for (int i = 0; i < WarmUp; ++i)
            noJournal.punch();
        const auto [withJournal, without] = interleaved(
            Rounds, PerRound, [&] { small.punch(); }, [&] { noJournal.punch(); });
        print("RecordPunch with the journal", withJournal);
        print("RecordPunch without the journal's triggers", without);
        std::printf("  ratio of medians: %.2f (goal <= 1.3)\n",
                    withJournal.median() / without.median());
    }
    {
        // What the photo costs: the same punch by employees without one, against SELECT 1.
        Workstation noPhoto("bench_punch_sem_foto", 1000, QByteArray(), employees);
        for (int i = 0; i < WarmUp; ++i)
            noPhoto.punch();
        const auto [trip, bare] = interleaved(
            Rounds, PerRound, [&] { noPhoto.selectOne(); }, [&] { noPhoto.punch(); });
        print("SELECT 1 round trip", trip);
        print("RecordPunch, employee without a photo", bare);
        std::printf("  ratio of medians: %.2f\n", bare.median() / trip.median());
    }

    {
        // The same punch on a cluster of three nodes, the workstation on the first: a commit
        // waits until the other nodes have certified it.
        BenchCluster cluster;
        if (!cluster.ok)
            qFatal("the cluster did not start");
        // A root connection through node n0's socket inserts the employees straight into the
        // cluster.
        QSqlDatabase root = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), "cluster_root");
        root.setHostName(QStringLiteral("localhost"));
        root.setUserName(QStringLiteral("root"));
        root.setDatabaseName(QStringLiteral("ponto"));
        root.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + cluster.dir.filePath("n0/sock"));
        if (!root.open())
            qFatal("%s", qPrintable(root.lastError().text()));
        QStringList passwords;
        for (int i = 0; i < employees; ++i) {
            QSqlQuery q(root);
            q.prepare("INSERT INTO funcionario (NomeFuncionario, Foto, senha, Ativo) VALUES "
                      "(:nome, :foto, :senha, 'S')");
            q.bindValue(":nome", QStringLiteral("Funcionário %1").arg(i));
            q.bindValue(":foto", photo);
            // emplace_back returns the new element, so the same text is both bound and kept for
            // punching.
            q.bindValue(":senha",
                        passwords.emplace_back(QStringLiteral("P%1").arg(i, 4, 10, QChar('0'))));
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        TDM dm(nullptr, QStringLiteral("cluster"));
        // The data module opens from the Admin.ini profile in the cluster folder.
        dm.DataModuleCreate(ConnectionSettings::fromProfile(
            ProfileFile::load(cluster.dir.filePath(QStringLiteral("Admin.ini")))));
        PunchList list(dm);
        int next = 0;
        const auto punchOnCluster = [&] {
            if (RecordPunch(list, passwords.at(next++)) != prRecorded)
                qFatal("punch refused on the cluster");
        };
        // The single-server counterpart has the same photo and employee count.
        Workstation single("bench_punch_um", 1000, photo, employees);
        for (int i = 0; i < WarmUp; ++i) {
            punchOnCluster();
            single.punch();
        }
        const auto [one, three] = interleaved(
            Rounds, PerRound, [&] { single.punch(); }, punchOnCluster);
        // serverName shows which node the workstation reached.
        std::printf("punch on one server against a cluster of three nodes (Galera, loopback), "
                    "the workstation on %s\n",
                    qPrintable(dm.serverName()));
        print("RecordPunch, one server", one);
        print("RecordPunch, cluster of three nodes", three);
        std::printf("  ratio of medians: %.2f (goal < 2)\n", three.median() / one.median());
        // The handle must be closed and released before removeDatabase, or Qt reports the
        // connection as still in use.
        root.close();
        root = QSqlDatabase();
        QSqlDatabase::removeDatabase("cluster_root");
    }
    {
        Workstation large("bench_punch_large", 1000000, photo, employees);
        for (int i = 0; i < WarmUp; ++i)
            large.punch();
        // A fresh 1,000-row workstation with the same warm-up as large, unlike small, which has
        // already recorded hundreds of punches.
        Workstation again("bench_punch_again", 1000, photo, employees);
        for (int i = 0; i < WarmUp; ++i)
            again.punch();
        const auto [thousand, million] = interleaved(
            Rounds, PerRound, [&] { again.punch(); }, [&] { large.punch(); });
        print("RecordPunch, 1,000 rows in ponto", thousand);
        print("RecordPunch, 1,000,000 rows in ponto", million);
        std::printf("  growth 1,000,000 / 1,000 rows (medians): %.2f (goal <= 1.2)\n",
                    million.median() / thousand.median());
    }

    std::printf("terminal re-reading of a list of four punches, photos of %lld bytes against "
                "none, %d rounds of %d\n",
                static_cast<long long>(bigPhoto.size()), Rounds, PerRound);
    // Both lists go into small's database: R4 with the 5 MB photo, N4 with none.
    fourPunches(small.db, "R4", bigPhoto);
    fourPunches(small.db, "N4", QByteArray());
    // Two terminals, each showing one list, re-read as their timer does: the reading and the
    // showing of the current punch's photo.
    TFrmPontootica withPhotos(small.dm), without(small.dm);
    withPhotos.MyPonto->open(QDate::currentDate(), "R4");
    without.MyPonto->open(QDate::currentDate(), "N4");
    // The comparison holds only if both lists show the same four punches.
    if (withPhotos.MyPonto->count() != 4 || without.MyPonto->count() != 4)
        qFatal("expected four punches in each list");
    // Emitting the timer's timeout runs the refresh at once, without waiting for the timer.
    const auto reread = [](TFrmPontootica& terminal) {
        QMetaObject::invokeMethod(terminal.refreshTimer, "timeout");
    };
    const auto [none, photos] = interleaved(
        Rounds, PerRound, [&] { reread(without); }, [&] { reread(withPhotos); });
    // This confirms that the timed re-reads did decode and show the photo.
    if (withPhotos.DBImage1->pixmap().isNull())
        qFatal("the photo was not shown");
    DM = nullptr;
    print("four punches without photos", none);
    print("four punches with photos", photos);
    std::printf("  ratio of medians: %.2f (goal <= 1.5)\n", photos.median() / none.median());
    return 0;
}
