// The day sheet build for one employee with a year of punches (365 dates x 4), against the
// floor of the statements it cannot avoid, and with 10,000 and 1,000,000 rows in ponto.
#include "bench/BenchSupport.h"
#include "db/DaySheetGateway.h"
#include "db/UDm.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The measured year runs from First to First.addDays(364), 365 dates, matching Ana's 1,460
// punches, where seq DIV 4 gives day offsets 0 to 364.
const QDate First(2025, 1, 1);
// Rounds counts the samples taken of each side in interleaved, and each printed figure is the
// median of them.
constexpr int Rounds = 21;

// Replaces every other employee's punches with `rows` new ones, so the build for employee 1 has to
// find its punches in a table of that size.
void fillOthers(TestDatabase& db, int rows)
{
    // Employee 1's punches are kept, and deleting the others first makes the 1,000,000-row call
    // replace the 10,000 rows instead of adding to them.
    db.sql("DELETE FROM ponto WHERE codigofuncionario <> 1");
    // seq 301 gives employee 2 + 1 = 3 at 28800 + 301 s = 08:05:01; codes span 2 to 301, times
    // 08:00:00 to 17:59:59, and dates span 730 days from 2024-01-01, so the measured year also
    // holds other employees' punches.
    db.sql(QStringLiteral("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, c, "
                          "senha) SELECT 2 + seq % 300, 'Outro', DATE '2024-01-01' + INTERVAL "
                          "(seq % 730) DAY, SEC_TO_TIME(28800 + seq % 36000), 1, 'Z' "
                          "FROM seq_1_to_%1")
               .arg(rows));
    // Refreshes the table's statistics after the bulk change, so the planner sees the new row
    // count when the timings start.
    db.sql("ANALYZE TABLE ponto");
}

// Truncate, one SELECT of the punches, one INSERT of 365 rows kept prepared: nothing else.
std::function<void()> floorWork(TDM& dm, const QVector<DaySheetRow>& rows)
{
    // The statement text and its parameters are built once, outside the returned lambda, so a
    // timed call pays only for the three statements. Row i gets placeholders :k<i> to :c<i>, nine
    // per row, which makes 3,285 for 365 rows.
    QString insert = QStringLiteral("INSERT INTO pontocontadortemp (codigofuncionario, "
                                    "nomefuncionario, data, hora, hora01, hora02, hora03, "
                                    "totalhoras, c) VALUES ");
    SqlParams params;
    for (int i = 0; i < rows.size(); ++i) {
        const DaySheetRow& r = rows[i];
        const QString n = QString::number(i);
        // The comma goes before every row but the first.
        insert += (i ? "," : "") +
                  QStringLiteral("(:k%1,:n%1,:d%1,:a%1,:b%1,:e%1,:f%1,:t%1,:c%1)").arg(n);
        params << qMakePair("k" + n, QVariant(r.codigofuncionario))
               << qMakePair("n" + n, QVariant(r.nomefuncionario))
               << qMakePair("d" + n, QVariant(r.data)) << qMakePair("a" + n, QVariant(r.hora))
               << qMakePair("b" + n, QVariant(r.hora01)) << qMakePair("e" + n, QVariant(r.hora02))
               << qMakePair("f" + n, QVariant(r.hora03))
               << qMakePair("t" + n, QVariant(r.totalhoras)) << qMakePair("c" + n, QVariant(r.c));
    }
    const QString select = PontoGateway::periodSql(PontoGateway::PeriodOrder::DateTime);
    // dm is captured by reference and must outlive the lambda; the texts and parameters are copied
    // into it.
    return [&dm, insert, params, select] {
        dm.execText("TRUNCATE TABLE pontocontadortemp");
        // The SELECT is bound to the same year and the same employee code as build, so the floor
        // reads the same punches.
        dm.exec(select, {{"DataI", First}, {"Dataf", First.addDays(364)}, {"Mnome", 1.0}});
        dm.exec(insert, params);
    };
}

void build(TDM& dm)
{
    // The sheet that is built is thrown away, because only the elapsed time is used.
    DaySheetBuilder(dm).build(1, "Ana", First, First.addDays(364), DaySheetVariant::Report);
}

// What the server sends for one employee's one-month day sheet (88 punches) when every punch
// keeps a 200 KB photo, against the same punches without photos.
void bytesWithPhotos(TestDatabase& db, TDM& dm)
{
    // Employees 1001 and 1002 get identical punches: seq 0 to 87 is 22 days of four from
    // 2025-03-03. Only 1001 gets the photo, and 1002 gets a null value of byte-array type.
    const QByteArray photo = cameraPhoto(200 * 1024);
    for (const int code : {1001, 1002})
        db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha) "
               "SELECT :code, 'Bia', :foto, DATE '2025-03-03' + INTERVAL (seq DIV 4) DAY, "
               "ELT(seq % 4 + 1, '08:00:00', '12:00:00', '13:00:00', '17:30:00'), 1, 'B1' "
               "FROM seq_0_to_87",
               {{"code", code},
                {"foto",
                 code == 1001 ? QVariant(photo) : QVariant(QMetaType(QMetaType::QByteArray))}});
    // Counts the bytes the server sends while one March correction sheet is built for the given
    // code.
    const auto sent = [&](int code) {
        return serverCounter(db, "BYTES_SENT", [&] {
            DaySheetBuilder(dm).build(code, "Bia", QDate(2025, 3, 1), QDate(2025, 3, 31),
                                      DaySheetVariant::Correction);
        });
    };
    sent(1002); // the first build of a connection checks the table's columns once
    // A ratio near 1 means the photo column adds almost nothing to the traffic.
    const qint64 with = sent(1001), without = sent(1002);
    std::printf("  bytes sent for one month (88 punches): photos of %lld bytes %lld, no photos "
                "%lld, ratio %.3f (goal <= 1.05)\n",
                static_cast<long long>(photo.size()), static_cast<long long>(with),
                static_cast<long long>(without), double(with) / without);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpTestApplication();
    TestDatabase db("bench_daysheet");
    // ELT picks one of four times: seq 5 gives day 5 DIV 4 = 1 (2025-01-02) and ELT(5 % 4 + 1) =
    // 12:00:00.
    db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, c, senha) "
           "SELECT 1, 'Ana', DATE '2025-01-01' + INTERVAL (seq DIV 4) DAY, "
           "ELT(seq % 4 + 1, '08:00:00', '12:00:00', '13:00:00', '17:30:00'), 1, 'A1' "
           "FROM seq_0_to_1459");
    TDM dm(nullptr, "bench");
    dm.DataModuleCreate(db.settings());

    fillOthers(db, 10000);
    // The rows of this build are handed to floorWork, so the floor inserts the same rows the build
    // produces.
    const DaySheet sheet =
        DaySheetBuilder(dm).build(1, "Ana", First, First.addDays(364), DaySheetVariant::Report);
    std::printf("day sheet of 365 dates x 4 punches (median of %d), total %s\n", Rounds,
                qPrintable(sheet.periodTotal));
    // In alternating rounds, so that the machine's drift falls on both alike.
    const auto [floorSamples, buildSamples] =
        interleaved(Rounds, 1, floorWork(dm, sheet.rows), [&] { build(dm); });
    // The samples are in microseconds, so dividing by 1000 prints milliseconds.
    const double floor = floorSamples.median() / 1000, small = buildSamples.median() / 1000;
    std::printf("  floor (truncate, select, insert)        %7.2f ms\n", floor);
    std::printf("  build, 10,000 rows in ponto             %7.2f ms  ratio to floor: %.2f (goal "
                "<= 1.5)\n",
                small, small / floor);
    // The byte count is taken while ponto still holds about 10,000 other rows.
    bytesWithPhotos(db, dm);
    fillOthers(db, 1000000);
    // The floor is measured again, because its SELECT also runs against the larger table.
    const auto [largeFloor, largeBuild] =
        interleaved(Rounds, 1, floorWork(dm, sheet.rows), [&] { build(dm); });
    const double large = largeBuild.median() / 1000;
    // The ratio to the 10,000-row build shows how much the build grows with the table alone.
    std::printf("  build, 1,000,000 rows in ponto          %7.2f ms  ratio to 10,000: %.2f (goal "
                "<= 1.2); to its floor: %.2f\n",
                large, large / small, large / (largeFloor.median() / 1000));
    return 0;
}
