// Punches and the terminal's re-reading with photos of real sizes, against the private server.
// Every figure is measured in rounds alternating with the one it is compared to (A, B, A,
// B...), so the machine's drift falls on both; min and median are printed. Asserts nothing.
#include "bench/BenchSupport.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "punch/UPontootica.h"
#include "tests/TestSupport.h"

#include <QLabel>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

constexpr int Rounds = 20;
constexpr int PerRound = 10;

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
    void punch()
    {
        if (RecordPunch(*list, passwords.at(next++)) != prRecorded)
            qFatal("punch refused");
    }
    void selectOne()
    {
        QSqlQuery q(dm.MyConnection1());
        q.exec("SELECT 1");
        q.next();
    }

    TestDatabase db;
    TDM dm;
    QStringList passwords;
    int next = 0;
    std::unique_ptr<PunchList> list;
};

void print(const char* name, const Samples& samples)
{
    std::printf("  %-44s min %9.1f us  median %9.1f us\n", name, samples.min(), samples.median());
}

// Four punches of today for one password, each with the photo given.
void fourPunches(TestDatabase& db, const QString& senha, const QByteArray& photo)
{
    for (const char* hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
        db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha) "
               "VALUES (1, 'Quatro', :foto, CURDATE(), :hora, 1, :senha)",
               {{"foto", photo.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : photo},
                {"hora", hora},
                {"senha", senha}});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpTestApplication();
    const QByteArray photo = cameraPhoto(150 * 1024);
    const QByteArray bigPhoto = cameraPhoto(5 * 1024 * 1024);
    constexpr int WarmUp = 50;
    const int employees = 2 * WarmUp + 2 * Rounds * PerRound + 20;

    Workstation small("bench_punch", 1000, photo, employees);
    std::printf("punch (RecordPunch) with a %lld-byte JPEG photo, %d rounds of %d\n",
                static_cast<long long>(photo.size()), Rounds, PerRound);
    for (int i = 0; i < WarmUp; ++i) {
        small.punch();
        small.selectOne();
    }
    const auto [roundTrip, punch] = interleaved(
        Rounds, PerRound, [&] { small.selectOne(); }, [&] { small.punch(); });
    print("SELECT 1 round trip", roundTrip);
    print("RecordPunch, 1,000 rows in ponto", punch);
    std::printf("  ratio of medians: %.2f (goal <= 3)\n", punch.median() / roundTrip.median());
    constexpr int Counted = 20;
    const qint64 statements = serverCounter(small.db, "QUESTIONS", [&] {
        for (int i = 0; i < Counted; ++i)
            small.punch();
    });
    std::printf("  statements per punch (server's Questions): %.1f\n",
                double(statements) / Counted);
    {
        // What the journal costs: the same punch where no trigger writes it.
        Workstation noJournal("bench_punch_sem_diario", 1000, photo, employees);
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
        Workstation large("bench_punch_large", 1000000, photo, employees);
        for (int i = 0; i < WarmUp; ++i)
            large.punch();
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
    fourPunches(small.db, "R4", bigPhoto);
    fourPunches(small.db, "N4", QByteArray());
    // Two terminals, each showing one list, re-read as their timer does: the reading and the
    // showing of the current punch's photo.
    TFrmPontootica withPhotos(small.dm), without(small.dm);
    withPhotos.MyPonto->open(QDate::currentDate(), "R4");
    without.MyPonto->open(QDate::currentDate(), "N4");
    if (withPhotos.MyPonto->count() != 4 || without.MyPonto->count() != 4)
        qFatal("expected four punches in each list");
    const auto reread = [](TFrmPontootica& terminal) {
        QMetaObject::invokeMethod(terminal.refreshTimer, "timeout");
    };
    const auto [none, photos] = interleaved(
        Rounds, PerRound, [&] { reread(without); }, [&] { reread(withPhotos); });
    if (withPhotos.DBImage1->pixmap().isNull())
        qFatal("the photo was not shown");
    DM = nullptr;
    print("four punches without photos", none);
    print("four punches with photos", photos);
    std::printf("  ratio of medians: %.2f (goal <= 1.5)\n", photos.median() / none.median());
    return 0;
}
