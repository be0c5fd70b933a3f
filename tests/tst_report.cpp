// The period report against the server: the company name, and the options window driven
// through its widgets. Its pages and the PDF are tested without a server in tst_pure.
#include "db/EmployeeList.h"
#include "db/UDm.h"
#include "reports/ReportPreview.h"
#include "reports/UOpPontoFunc.h"
#include "reports/URptPonto.h"
#include "tests/TestSupport.h"
#include "ui/EmployeeLookupEdit.h"
#include "ui/Widgets.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QDate D1(2026, 3, 2);

void closePreviews()
{
    for (ReportPreview* preview : openPreviews())
        preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

    TestDatabase db{"report"};
    int ana = 0, bia = 0;

private slots:
    void initTestCase()
    {
        DM = new TDM;
        startDataModule(*DM, db.settings());
    }
    void cleanupTestCase() { delete DM; }
    void init()
    {
        db.emptyTables();
        bia = db.addEmployee("Bia Souza", "B1");
        ana = db.addEmployee("Ana Lima", "A1");
        db.addEmployee("Aaron Inativo", "I1", "N");
    }
    void cleanup() { closePreviews(); }

    void companyIsTheFirstRowOfConfiguracao()
    {
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Primeira Ltda'), ('Segunda')");
        TRptPonto report(*DM);
        QCOMPARE(report.companyName(), QString("Primeira Ltda"));
    }

    // The options window, through its widgets.

    void optionsOpenWithTodayAndNothingChosen()
    {
        TOpPontoFunc options;
        options.show();
        QApplication::setActiveWindow(&options);
        QVERIFY(QTest::qWaitForWindowActive(&options));
        QCOMPARE(options.DTI->date(), QDate::currentDate());
        QCOMPARE(options.DTF->date(), QDate::currentDate());
        QCOMPARE(options.RxLookupEdit1->currentText(), QString());
        QCOMPARE(options.RxLookupEdit1->maxVisibleItems(), 8);
        QCOMPARE(options.RxLookupEdit1->count(), 2); // active employees only
        QCOMPARE(options.RxLookupEdit1->itemText(0), QString("Ana Lima"));
        QVERIFY(options.RxLookupEdit1->hasFocus() || options.RxLookupEdit1->lineEdit()->hasFocus());
        QVERIFY(options.BitBtn1->isDefault());
        QTest::keyClick(&options, Qt::Key_Escape);
        QCOMPARE(options.result(), int(QDialog::Rejected));
        QVERIFY(!options.isVisible());
        QVERIFY(openPreviews().isEmpty());
    }

    // Tab leaves each date picker at once, in the window's tab order; Esc is Cancel here.
    void tabOrderThroughTheWindow()
    {
        TOpPontoFunc options;
        options.show();
        QApplication::setActiveWindow(&options);
        QVERIFY(QTest::qWaitForWindowActive(&options));
        QVERIFY(options.RxLookupEdit1->hasFocus());
        keyThrough(&options, Qt::Key_Tab);
        QVERIFY(options.DTI->hasFocus());
        keyThrough(&options, Qt::Key_Tab);
        QVERIFY(options.DTF->hasFocus());
        keyThrough(&options, Qt::Key_Tab);
        QVERIFY(options.BitBtn1->hasFocus());
        keyThrough(&options, Qt::Key_Escape);
        QVERIFY(!options.isVisible());
        QCOMPARE(options.result(), int(QDialog::Rejected));
    }

    void okWithoutPunchesShowsNothing()
    {
        FakeMessages boxes;
        TOpPontoFunc options;
        options.show();
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        QVERIFY(!options.isVisible());
        QCOMPARE(options.result(), int(QDialog::Accepted));
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void okBuildsTheChosenEmployeesReport()
    {
        for (int i = 0; i < 3; ++i)
            for (const char* hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                db.addPunch(bia, "Bia Souza", D1.addDays(i), hora);
        db.addPunch(bia, "Bia Souza", D1.addDays(1), "18:00:00"); // a fifth punch on a date
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Padaria São José')");
        const int punchesBefore = db.scalar("SELECT COUNT(*) FROM ponto").toInt();

        ReportPreview* preview = nullptr;
        {
            TOpPontoFunc options;
            OpPontoFunc = &options;
            options.show();
            QTest::keyClicks(options.RxLookupEdit1->lineEdit(), "bi");
            options.RxLookupEdit1->showPopup();
            QTest::keyClick(options.RxLookupEdit1->view(), Qt::Key_Down);
            QTest::keyClick(options.RxLookupEdit1->view(), Qt::Key_Return);
            QCOMPARE(options.MyCarro->currentName(), QString("Bia Souza"));
            options.DTI->setDate(D1);
            options.DTF->setDate(D1.addDays(10));
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
            QVERIFY(!options.isVisible());
            QCOMPARE(options.tothorasrel, QString("24:00:00"));
            QCOMPARE(openPreviews().size(), 1);
            preview = openPreviews().front();
        }
        OpPontoFunc = nullptr;
        // The preview outlives the options window and the report form.
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->isModal());
        const ReportPage& page = preview->pages().front();
        QCOMPARE(page.find("RLLabel1")->text, QString("Nome do Funcionario => Bia Souza"));
        QCOMPARE(page.find("RLLabel2")->text,
                 QString("Relatorio de Ponto do Funcionario no Periodo: 02/03/2026 à 12/03/2026"));
        QCOMPARE(page.find("RLDBText4")->text, QString("Padaria São José"));
        QCOMPARE(page.count("RLDBText2"), 3); // no date lost after the fifth punch
        QCOMPARE(page.find("RLSystemInfo3")->text, QString("Quantidade de Resgistros => 3"));
        QCOMPARE(page.find("RLLabel3")->text, QString("24:00:00"));
        QCOMPARE(db.scalar("SELECT MIN(nomefuncionario) FROM pontocontadortemp").toString(),
                 QString("Bia Souza"));

        const int sheetRows = db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt();
        preview->close();
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), punchesBefore);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), sheetRows);
    }

    void severalPreviewsStayOpen()
    {
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00");
        for (int i = 0; i < 2; ++i) {
            TOpPontoFunc options;
            options.show();
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        }
        QCOMPARE(openPreviews().size(), 2);
        for (ReportPreview* preview : openPreviews())
            QCOMPARE(preview->pages().front().count("RLDBText2"), 1);
    }

    void typedTextNamesNobody()
    {
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00");
        TOpPontoFunc options;
        options.show();
        // Typed, not chosen: the first active employee by name stays current, and the rows and
        // the title carry that employee's name, not the typed text.
        QTest::keyClicks(options.RxLookupEdit1->lineEdit(), "Outra Pessoa");
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        QCOMPARE(openPreviews().size(), 1);
        QCOMPARE(openPreviews().front()->pages().front().find("RLLabel1")->text,
                 QString("Nome do Funcionario => Ana Lima"));
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM pontocontadortemp").toString(),
                 QString("Ana Lima"));
    }

    void databaseFailureIsReportedAndTheWindowCloses()
    {
        FakeMessages boxes;
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00");
        TOpPontoFunc options;
        options.show();
        db.sql("RENAME TABLE ponto TO ponto_x");
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        db.sql("RENAME TABLE ponto_x TO ponto");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(!options.isVisible());
        QVERIFY(openPreviews().isEmpty());
    }
};

PONTO_TEST_MAIN(TestReport)
#include "tst_report.moc"
