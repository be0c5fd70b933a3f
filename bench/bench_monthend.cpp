// Month end: every employee's report of a month in one document, built and written as one PDF,
// against the same reports made one employee at a time (build, report, PDF each) from the
// same data, in alternating rounds of the same run.
#include "bench/BenchSupport.h"
#include "db/EmployeeList.h"
#include "db/UDm.h"
#include "reports/ReportPainter.h"
#include "reports/URptPonto.h"
#include "tests/TestSupport.h"
#include "timesheet/PeriodSheets.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QDate First(2026, 3, 1), Last(2026, 3, 31);
constexpr int Employees = 50;
constexpr int Rounds = 5;

// Four punches on every weekday of the month for each employee.
void fill(TestDatabase& db)
{
    db.sql("INSERT INTO configuracao (Nome) VALUES ('Padaria e Confeitaria São José')");
    db.sql(QStringLiteral("INSERT INTO funcionario (NomeFuncionario, senha, Ativo) SELECT "
                          "CONCAT('Funcionário ', LPAD(seq, 2, '0')), seq, 'S' FROM seq_1_to_%1")
               .arg(Employees));
    db.sql("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, c, senha) "
           "SELECT f.CodigoFuncionario, f.NomeFuncionario, DATE '2026-03-01' + INTERVAL d.seq "
           "DAY, ELT(p.seq + 1, '07:58:10', '12:01:40', '13:00:05', '17:04:30'), 1, f.senha "
           "FROM funcionario f, seq_0_to_30 d, seq_0_to_3 p "
           "WHERE DAYOFWEEK(DATE '2026-03-01' + INTERVAL d.seq DAY) NOT IN (1, 7)");
}

int documentPages = 0;

// What OK with "Todos os funcionários" does, without the windows.
void wholeDocument(TDM& dm, const QString& pdf)
{
    PeriodSheets everyone(dm, First, Last);
    everyone.start();
    while (!everyone.atEnd())
        everyone.buildNext();
    TRptPonto report(dm);
    const QVector<ReportPage> pages = ReportLayout::prepareDocument({report.companyName(),
                                                                     First,
                                                                     Last,
                                                                     QDate::currentDate(),
                                                                     everyone.sheets(),
                                                                     everyone.leftOut(),
                                                                     0,
                                                                     {}});
    documentPages = static_cast<int>(pages.size());
    ReportPainter::writePdf(pdf, pages);
}

// What OK for one employee does, for each of them, each report written as a PDF of its own.
void oneByOne(TDM& dm, const QVector<EmployeeList::Employee>& employees, const QDir& dir)
{
    for (const EmployeeList::Employee& employee : employees) {
        const DaySheet sheet = DaySheetBuilder(dm).build(employee.codigo, employee.nome, First,
                                                         Last, DaySheetVariant::Report);
        TRptPonto report(dm);
        report.ponto = sheet.rows;
        report.RLLabel1 = ReportLayout::employeeLine(employee.nome);
        report.RLLabel2 = ReportLayout::periodLine(First, Last);
        report.tothorasrel = sheet.periodTotal;
        ReportPainter::writePdf(dir.filePath(QString::number(employee.codigo) + ".pdf"),
                                report.preparePages());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpTestApplication();
    TestDatabase db("bench_monthend");
    fill(db);
    TDM dm(nullptr, "bench");
    dm.DataModuleCreate(db.settings());
    const QVector<EmployeeList::Employee> employees = EmployeeList::active(dm);
    QTemporaryDir dir;

    QList<double> whole, single;
    const auto timeWhole = [&] {
        QElapsedTimer timer;
        timer.start();
        wholeDocument(dm, dir.filePath("todos.pdf"));
        whole << timer.nsecsElapsed() / 1e6;
    };
    const auto timeSingle = [&] {
        QElapsedTimer timer;
        timer.start();
        oneByOne(dm, employees, QDir(dir.path()));
        single << timer.nsecsElapsed() / 1e6;
    };
    // Alternating which goes first, so that neither always finds the server warmer.
    for (int round = 0; round < Rounds; ++round) {
        if (round % 2 == 0) {
            timeWhole();
            timeSingle();
        } else {
            timeSingle();
            timeWhole();
        }
    }
    const double wholeS = median(whole) / 1000, singleS = median(single) / 1000;
    std::printf("month end: %d employees x one month (%d punches), medians of %d alternating "
                "rounds\n",
                Employees, db.scalar("SELECT COUNT(*) FROM ponto").toInt(), Rounds);
    std::printf("  whole document, built and written as one PDF (%d pages)  %7.3f s\n",
                documentPages, wholeS);
    std::printf("  %d single-employee reports, each built and written as PDF  %7.3f s\n", Employees,
                singleS);
    std::printf("  ratio: %.2f (goal <= 1.2)\n", wholeS / singleS);

    // The same month where every punch keeps a 200 KB photo, as punches of the terminal do:
    // the day sheets never show one, so none should cross the wire.
    TestDatabase photos("bench_monthend_fotos");
    fill(photos);
    const QByteArray photo = cameraPhoto(200 * 1024);
    photos.sql("UPDATE ponto SET foto = :foto", {{"foto", photo}});
    TDM photosDm(nullptr, "bench_fotos");
    photosDm.DataModuleCreate(photos.settings());
    QList<double> without, with;
    const auto timeDocument = [&](TDM& on, QList<double>& into) {
        QElapsedTimer timer;
        timer.start();
        wholeDocument(on, dir.filePath("todos.pdf"));
        into << timer.nsecsElapsed() / 1e6;
    };
    for (int round = 0; round < Rounds; ++round) {
        timeDocument(round % 2 ? photosDm : dm, round % 2 ? with : without);
        timeDocument(round % 2 ? dm : photosDm, round % 2 ? without : with);
    }
    std::printf("  whole document, punches with %lld-byte photos  %7.3f s, without  %7.3f s, "
                "ratio %.2f (goal <= 1.2)\n",
                static_cast<long long>(photo.size()), median(with) / 1000, median(without) / 1000,
                median(with) / median(without));
    return 0;
}
