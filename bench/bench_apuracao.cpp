// One employee's year of apuração (schedule, holidays, hour bank with a movement a month),
// against the day sheet build of the same year, in alternating rounds.
#include "bench/BenchSupport.h"
#include "db/UDm.h"
#include "tests/TestSupport.h"
#include "timesheet/ApuracaoSource.h"
#include "timesheet/DaySheetBuilder.h"
#include "timesheet/Holidays.h"

#include <cstdio>

namespace {

// A whole calendar year of 365 dates, used for the printed totals and for both timed works.
const QDate First(2025, 1, 1), Last(2025, 12, 31);
// Odd, so median() picks the true middle: of 21 sorted samples, index 21 / 2 = 10.
constexpr int Rounds = 21;

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication exists, so the bench runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpTestApplication();
    TestDatabase db("bench_apuracao");
    // 365 dates x 4 punches with seconds, and 300 other employees' punches around them.
    db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, c, senha) "
           "SELECT 1, 'Ana', DATE '2025-01-01' + INTERVAL (seq DIV 4) DAY, "
           "ELT(seq % 4 + 1, '07:58:10', '12:01:20', '13:02:30', '17:50:40'), 1, 'A1' "
           "FROM seq_0_to_1459");
    // 10000 rows for codes 2 to 301 (seq % 300 is 0 to 299), spread over 730 dates from
    // 2024-01-01, at 08:00 plus up to 35999 seconds.
    db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, c, senha) "
           "SELECT 2 + seq % 300, 'Outro', DATE '2024-01-01' + INTERVAL (seq % 730) DAY, "
           "SEC_TO_TIME(28800 + seq % 36000), 1, 'Z' FROM seq_1_to_10000");
    db.sql("INSERT INTO horario (codigo, descricao, seg, ter, qua, qui, sex) VALUES ('COM', "
           "'Comercial', '08:00-12:00,13:00-17:48', '08:00-12:00,13:00-17:48', "
           "'08:00-12:00,13:00-17:48', '08:00-12:00,13:00-17:48', '08:00-12:00,13:00-17:48')");
    db.sql("INSERT INTO horario_funcionario VALUES (1, '2024-06-01', 'COM')");
    db.sql("INSERT INTO banco_horas VALUES (1, '2024-06-01', 1)");
    // Twelve rows (seq 0 to 11), one a month from 2025-01-15 to 2025-12-15, each taking 120
    // minutes off the bank.
    db.sql("INSERT INTO banco_lancamento (codigofuncionario, data, minutos, motivo) SELECT 1, "
           "DATE '2025-01-15' + INTERVAL seq MONTH, -120, 'Saldo pago' FROM seq_0_to_11");
    for (const Holiday& holiday : Holidays::national(2025))
        db.sql("INSERT INTO feriado VALUES (:data, :descricao)",
               {{"data", holiday.date}, {"descricao", holiday.description}});
    // Refreshes the table's statistics after the bulk inserts, before anything is timed.
    db.sql("ANALYZE TABLE ponto");
    TDM dm(nullptr, "bench");
    dm.DataModuleCreate(db.settings());

    // An untimed run whose totals are printed; a missing bank balance prints as 0.
    const ApuracaoResult year = ApuracaoSource::compute(dm, 1, First, Last);
    std::printf("apuração of 365 dates x 4 punches (median of %d): extra 50%% %lld s, missing "
                "%lld s, bank %lld s\n",
                Rounds, static_cast<long long>(year.totals.extra50),
                static_cast<long long>(year.totals.missing),
                static_cast<long long>(year.totals.bankBalance.value_or(0)));
    // One call per round, so each work gets 21 samples; the day sheet build runs first in every
    // round.
    const auto [sheetSamples, apuracaoSamples] = interleaved(
        Rounds, 1,
        [&] { DaySheetBuilder(dm).build(1, "Ana", First, Last, DaySheetVariant::Report); },
        [&] { ApuracaoSource::compute(dm, 1, First, Last); });
    // Medians come in microseconds, so dividing by 1000 gives milliseconds.
    const double sheet = sheetSamples.median() / 1000, apuracao = apuracaoSamples.median() / 1000;
    std::printf("  day sheet build of the year    %7.2f ms\n", sheet);
    std::printf("  apuração of the year           %7.2f ms  ratio to the build: %.2f (goal <= "
                "1.5)\n",
                apuracao, apuracao / sheet);
    return 0;
}
