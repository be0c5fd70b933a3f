// Writes PNG pictures of the windows into build/screenshots, for a person to look at.
#include "app/UPrincipal.h"
#include "correction/UAlteracaoPonto.h"
#include "correction/ULiberacao.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/UComprovantes.h"
#include "punch/UPontootica.h"
#include "registry/UCadastro.h"
#include "registry/UFeriados.h"
#include "registry/UHorarioBanco.h"
#include "registry/UHorarios.h"
#include "reports/Espelho.h"
#include "reports/EspelhoSource.h"
#include "reports/Receipt.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "reports/UOpPontoFunc.h"
#include "reports/URptPonto.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"
#include "timesheet/Holidays.h"
#include "ui/ConnectingWindow.h"

#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

// Each slot opens one window or builds one document and saves it as a PNG or PDF in out. QtTest
// runs the slots in the order they are declared, and they depend on that order: every slot reads
// initTestCase's data, and espelhoOfASampleMonth also uses the schedules, hour bank and holidays
// that registryWindows inserts.
class TestScreenshots : public QObject
{
    Q_OBJECT

    TestDatabase db{"screenshots"};
    // Set in initTestCase from addEmployee; the later slots pass it to the windows and builders as
    // the sample employee.
    int code = 0;
    // The folder is created by initTestCase's mkpath; all pictures and PDFs are written beside
    // each other in it.
    QDir out{QStringLiteral(PONTO_BINARY_DIR "/screenshots")};

    void save(QWidget* widget, const QString& name)
    {
        QTest::qWait(20); // let pending layouts and scrolls happen
        // A QVERIFY failure here returns only from save, not from the calling slot; the failure is
        // still recorded, but the slot goes on to its next step.
        const QPixmap picture = widget->grab();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(out.filePath(name + ".png")));
    }

private slots:
    void initTestCase()
    {
        // mkpath(".") creates the folder and any missing parents, and also succeeds when the
        // folder already exists.
        QVERIFY(out.mkpath("."));
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Padaria e Confeitaria São José')");
        code = db.addEmployee("Ana Beatriz Conceição", "1001", "S", samplePhoto("PNG"));
        // The documents the receipts and the timesheet print.
        db.sql("INSERT INTO empresa (tipo, documento, razao_social, local_trabalho, inpi, "
               "desenvolvedor_tipo, desenvolvedor) VALUES (1, '11222333000181', 'Padaria e "
               "Confeitaria São José Ltda', 'Rua das Flores, 120, Centro, Campinas/SP', "
               "'BR512026000123', 1, '11222333000181')");
        // Positional insert: the columns follow the table's own order, with :c bound to the new
        // employee's code.
        db.sql("INSERT INTO funcionario_identificacao VALUES (:c, '52998224725', '2020-03-02', "
               "'Confeiteira')",
               {{"c", code}});
        // The punch for today that the terminal's list already shows, so one more punch in
        // terminalAfterAPunch makes the count 2.
        db.addPunch(code, "Ana Beatriz Conceição", QDate::currentDate(), "07:58:12", "1001");
        // A sample month: weekdays of four punches, a short Friday, a forgotten punch.
        for (QDate day(2026, 11, 1); day.month() == 11; day = day.addDays(1)) {
            // Qt numbers Monday as 1, so 6 and 7 are Saturday and Sunday, which get no punches.
            if (day.dayOfWeek() > 5)
                continue;
            QStringList times = {"07:55:10", "12:02:40", "13:01:05", "17:06:30"};
            if (day.dayOfWeek() == 5)
                times = {"08:00:00", "12:00:00"};
            // 11 November 2026 is a Wednesday: its four times lose 17:06:30 and keep three, the
            // gap that espelhoOfASampleMonth fills.
            if (day.day() == 11)
                times.removeLast();
            for (const QString& time : times) {
                // Recorded as the terminal records them: original marks, each with its NSR.
                db.sql("SET @ponto_origem = 'terminal'");
                db.addPunch(code, "Ana Beatriz Conceição", day, time, "1001");
            }
        }
        // As if each had been recorded at its own moment: receipts are offered for 48 hours.
        db.journalBrokenOnPurpose();
        db.sql("UPDATE ponto_registro SET gravado_em = TIMESTAMP(data, hora) "
               "WHERE evento = 'marcacao_original'");
        // DM is created only after all rows are in place, so startDataModule sees the company name
        // and the punches; cleanupTestCase deletes it.
        DM = new TDM;
        startDataModule(*DM, db.settings());
    }
    void cleanupTestCase() { delete DM; }

    void mainWindow()
    {
        TFrmPrincipal window(*DM);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        save(&window, "main-window");
    }

    void terminalAfterAPunch()
    {
        TFrmPontootica terminal(*DM);
        // A fixed size gives the picture the same dimensions on every run.
        terminal.resize(1024, 700);
        terminal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&terminal));
        QTest::keyClicks(terminal.edtLocalizar, "1001");
        QTest::mouseClick(terminal.SpeedButton2, Qt::LeftButton);
        // Today's punch from initTestCase plus the one just made.
        QCOMPARE(terminal.MyPonto->count(), 2);
        QVERIFY(terminal.frmComprovante->isVisible()); // the punch's receipt, for some seconds
        save(&terminal, "punch-terminal");
    }

    void receiptsWindow()
    {
        FakeMessages boxes;
        TFrmComprovantes receipts(*DM);
        receipts.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receipts));
        save(&receipts, "receipts-window-empty");
        typeThrough(receipts.edtSenha, "1001");
        clickThrough(receipts.btnConsultar);
        QCOMPARE(receipts.gridComprovantes->rowCount(), 1);
        save(&receipts, "receipts-window");
        // The employer block comes from the empresa row inserted in initTestCase, and the pages
        // come from the receipts the search listed.
        QVERIFY(ReportPainter::writePdf(
            out.filePath("receipt.pdf"),
            Receipt::pages(receipts.receipts(), DocumentGateway(*DM).employer()), Receipt::Title,
            Receipt::pageLayout()));
        // value(0) returns an empty entry when no box was shown, so building the message never
        // reads past the end of the list.
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    }

    void correctionAfterASearch()
    {
        TFrmLiberacao release(*DM);
        release.show();
        QVERIFY(QTest::qWaitForWindowExposed(&release));
        // The release dialog stays open behind the correction window until the slot ends; both are
        // destroyed with its scope.
        save(&release, "release-dialog");

        TFrmAlteracaoPonto correction(*DM);
        correction.show();
        QVERIFY(QTest::qWaitForWindowExposed(&correction));
        // The search range is the sample month, with 21 weekdays of punches.
        correction.DTI->setDate(QDate(2026, 11, 1));
        correction.DTF->setDate(QDate(2026, 11, 30));
        QTest::mouseClick(correction.TSpeedButton, Qt::LeftButton);
        // A count above 15 shows that the search covered the whole month, not just a few days.
        QVERIFY(correction.CRDBGrid2->model()->rowCount() > 15);
        save(&correction, "correction-window");
    }

    void reportOfASampleMonth()
    {
        // The Report variant's rows and period total feed TRptPonto directly, without its own
        // options window.
        const DaySheet sheet =
            DaySheetBuilder(*DM).build(code, "Ana Beatriz Conceição", QDate(2026, 11, 1),
                                       QDate(2026, 11, 30), DaySheetVariant::Report);
        TRptPonto report(*DM);
        report.ponto = sheet.rows;
        report.tothorasrel = sheet.periodTotal;
        report.RLLabel1 = "Nome do Funcionario => Ana Beatriz Conceição";
        report.RLLabel2 = "Relatorio de Ponto do Funcionario no Periodo: 01/11/2026 à 30/11/2026";
        const QVector<ReportPage> pages = report.preparePages();
        // The sample month is expected to fill exactly two pages.
        QCOMPARE(pages.size(), 2);
        QVERIFY(ReportPainter::writePdf(out.filePath("report.pdf"), pages));

        TOpPontoFunc options(*DM);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        save(&options, "report-options");
        // The preview shows the same pages that were written to report.pdf.
        ReportPreview preview(pages);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        save(&preview, "report-preview");
    }

    void registryWindows()
    {
        db.sql("INSERT INTO horario (codigo, descricao, seg, ter, qua, qui, sex, sab) VALUES "
               "('COMERCIAL', 'Comercial, 44 horas', '08:00-12:00,13:00-17:48', "
               "'08:00-12:00,13:00-17:48', '08:00-12:00,13:00-17:48', '08:00-12:00,13:00-17:48', "
               "'08:00-12:00,13:00-17:48', '08:00-12:00'), "
               "('MEIO', 'Meio período (manhã)', '07:30-11:30', '07:30-11:30', '07:30-11:30', "
               "'07:30-11:30', '07:30-11:30', NULL)");
        db.sql("INSERT INTO horario (codigo, descricao, sab, dom) VALUES ('FDS', 'Padaria: sábado "
               "e domingo', '06:00-11:00,12:00-15:20', '06:00-12:00')");
        // The schedule changes from MEIO to COMERCIAL on 3 August 2026, so the November sample
        // falls under COMERCIAL.
        db.sql("INSERT INTO horario_funcionario VALUES (:c, '2026-01-05', 'MEIO'), "
               "(:c, '2026-08-03', 'COMERCIAL')",
               {{"c", code}});
        db.sql("INSERT INTO banco_horas VALUES (:c, '2026-08-03', 1)", {{"c", code}});
        // Minutes are signed: -150 is a debit of 2h30, 480 a credit of 8h.
        db.sql("INSERT INTO banco_lancamento (codigofuncionario, data, minutos, motivo) VALUES "
               "(:c, '2026-09-30', -150, 'Saída antecipada para consulta médica'), "
               "(:c, '2026-11-16', 480, 'Folga compensada do feriado')",
               {{"c", code}});
        // The national holidays of 2026, plus the local one inserted next.
        for (const Holiday& holiday : Holidays::national(2026))
            db.sql("INSERT INTO feriado VALUES (:d, :n)",
                   {{"d", holiday.date}, {"n", holiday.description}});
        db.sql("INSERT INTO feriado VALUES ('2026-03-19', 'São José, padroeiro da cidade')");

        // The registry works on a supervisor's connection, as the release dialog opens it.
        TDM supervisor(nullptr, QStringLiteral("screenshots-supervisor"));
        startDataModule(supervisor, db.supervisorSettings());
        FakeMessages boxes; // a box here is a fault to see, not a window to wait on
        TFrmCadastro registry(supervisor);
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        save(&registry, "registry-window");

        TFrmHorarios schedules(supervisor);
        schedules.show();
        QVERIFY(QTest::qWaitForWindowExposed(&schedules));
        save(&schedules, "schedules-window");

        TFrmHorarioBanco employee(supervisor, code, "Ana Beatriz Conceição");
        employee.show();
        QVERIFY(QTest::qWaitForWindowExposed(&employee));
        save(&employee, "employee-schedule-bank");

        TFrmFeriados holidays(supervisor);
        // The year is set before show, so the window is first exposed on 2026, the year whose
        // holidays were inserted.
        holidays.spinAno->setValue(2026);
        holidays.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holidays));
        save(&holidays, "holidays-window");
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    }

    void espelhoOfASampleMonth()
    {
        const QDate first(2026, 11, 1), last(2026, 11, 30);
        // With the schedules and the bank of registryWindows. A forgotten punch put in and a double
        // one taken out, by a supervisor with reasons.
        TDM supervisor(nullptr, QStringLiteral("screenshots-espelho"));
        startDataModule(supervisor, db.supervisorSettings());
        PontoGateway ponto(supervisor);
        // 11 November lost its 17:06:30 in initTestCase, so this adds an exit at 17:02:00 with the
        // supervisor's reason.
        ponto.insertFor(code, {QDate(2026, 11, 11), QString("17:02:00")},
                        "Esqueceu de bater a saída");
        // Ordered by date, time and id, the last of 12 November's four punches is 17:06:30; that
        // one is removed as a double punch.
        const QVector<PunchRow> rows = ponto.selectPeriod(
            code, QDate(2026, 11, 12), QDate(2026, 11, 12), PontoGateway::PeriodOrder::DateTimeId);
        QVERIFY(ponto.remove(rows.last(), "Batida em dobro"));
        // The document is read through DM, the workstation connection, after the supervisor's
        // changes have been made.
        const QVector<ReportPage> pages = Espelho::prepare(
            EspelhoSource::document(*DM, {{code, "Ana Beatriz Conceição"}}, first, last));
        QVERIFY(pages.size() >= 1);
        QVERIFY(ReportPainter::writePdf(out.filePath("espelho.pdf"), pages, Espelho::Title));
    }

    void connectingWindow()
    {
        ConnectingWindow window("servidor-ponto:3306");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        save(&window, "connecting-window");
    }
};

PONTO_TEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
