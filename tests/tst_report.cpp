// The period report against the server: the company name, the options window driven through
// its widgets, every employee's report in one document and the spreadsheet file. The pages,
// the PDF and the file's bytes are tested without a server in tst_pure.
#include "correction/ULiberacao.h"
#include "db/EmployeeList.h"
#include "db/UDm.h"
#include "reports/ReportPreview.h"
#include "reports/UOpPontoFunc.h"
#include "reports/URptPonto.h"
#include "tests/TestSupport.h"
#include "timesheet/DaySheetBuilder.h"
#include "ui/EmployeeLookupEdit.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// A fixed Monday keeps the expected dates and period titles stable whichever day the tests run,
// unlike the options window's default of today.
const QDate D1(2026, 3, 2);

// Each test may leave previews open; closing them here and delivering deferred deletions at once
// keeps openPreviews() from counting a previous test's windows.
void closePreviews()
{
    for (ReportPreview* preview : openPreviews())
        preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each report of a preview as one line: "name|date day-total|...|Total period-total".
QStringList reportsOf(const ReportPreview* preview)
{
    // Items are read in page order, so each report's RLLabel1 must come before its date, day-total
    // and total items, which are appended to the latest entry. For example, Ana with one
    // eight-to-noon day reads "Ana Lima|02/03/2026 04:00:00|Total 04:00:00".
    QStringList reports;
    for (const ReportPage& page : preview->pages())
        for (const ReportItem& item : page.items) {
            if (item.name == u"RLLabel1")
                reports << item.text.mid(QStringLiteral("Nome do Funcionario => ").size());
            else if (item.name == u"RLDBText2")
                reports.back() += u'|' + item.text;
            else if (item.name == u"rldbtxthora03")
                reports.back() += u' ' + item.text;
            else if (item.name == u"RLLabel3")
                reports.back() += QStringLiteral("|Total ") + item.text;
        }
    return reports;
}

// The same lines from a spreadsheet file (names without separators or quotes).
QStringList reportsOf(const QStringList& csvLines)
{
    // The header is skipped. Consecutive lines with the same code and name form one entry. Field 2
    // is the date and field 7 the hours total, so Bia's total row, ";;880:00:00;880,00;" in fields
    // five to nine, becomes "|Total 880:00:00", the same shape the preview version builds.
    QStringList reports;
    QString employee;
    for (const QString& line : csvLines.mid(1)) {
        const QStringList fields = line.split(u';');
        if (fields[0] + fields[1] != employee) {
            employee = fields[0] + fields[1];
            reports << fields[1];
        }
        reports.back() += u'|' + fields[2] + u' ' + fields[7];
    }
    return reports;
}

// An unreadable file gives an empty list. A file without the UTF-8 byte-order mark or a final CRLF
// gives one explanatory line, so a comparison fails with a readable value instead of passing on
// partial content.
QStringList csvLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF") || !bytes.endsWith("\r\n"))
        return {QStringLiteral("no byte-order mark or last line end")};
    // The three mark bytes are dropped before decoding. SkipEmptyParts removes the empty piece
    // after the last line end.
    return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Watches the progress window of every employee's build while it is open: what it says, and
// whether OK could be pressed meanwhile.
class ProgressWatch : public QObject
{
public:
    // The zero-interval timer is owned by the watch and stops when the watch goes out of scope. On
    // each tick it looks for the options window's progress dialog and skips ticks where there is
    // no label text yet. It records the text, then runs the optional step, so a test can press
    // Cancel or release a lock from inside the build.
    ProgressWatch(TOpPontoFunc& options, std::function<void(QProgressDialog*)> step = {})
        : m_options(options), m_step(std::move(step))
    {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] {
            auto* progress = m_options.findChild<QProgressDialog*>();
            auto* label = progress ? progress->findChild<QLabel*>() : nullptr;
            if (!label || label->text().isEmpty())
                return;
            // Only distinct texts are kept, in the order first seen, so a text repeated over many
            // ticks counts once.
            if (!said.contains(label->text()))
                said << label->text();
            plainText = label->textFormat() == Qt::PlainText;
            // A visible label narrower than its size hint shows its text clipped.
            if (progress->isVisible() && label->width() < label->sizeHint().width())
                cut << label->text();
            // The flag latches: one tick with OK enabled is enough to make it true for good.
            okEnabled = okEnabled || m_options.BitBtn1->isEnabled();
            title = progress->windowTitle();
            if (m_step)
                m_step(progress);
        });
        poll->start(0); // at every turn of the event loop: between every two builds
    }

    // Distinct progress texts in first-seen order.
    QStringList said;
    QStringList cut; // texts wider than the dialog showed them
    QString title;
    bool plainText = false;
    // True if OK was enabled on any tick while the progress window was up.
    bool okEnabled = false;

private:
    TOpPontoFunc& m_options;
    std::function<void(QProgressDialog*)> m_step;
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

    TestDatabase db{"report"};
    // Employee codes set in init. Bia is added before Ana, so tests that find Ana first show that
    // lists are ordered by name, not by code.
    int ana = 0, bia = 0;

private slots:
    // The data module is global and shared by every test. Each options window and report is built
    // on it.
    void initTestCase()
    {
        DM = new TDM;
        startDataModule(*DM, db.settings());
    }
    void cleanupTestCase() { delete DM; }
    void init()
    {
        // Each test starts with empty tables and the same three employees. Aaron is inactive, and
        // he would sort first by name if inactive employees were listed.
        db.emptyTables();
        bia = db.addEmployee("Bia Souza", "B1");
        ana = db.addEmployee("Ana Lima", "A1");
        db.addEmployee("Aaron Inativo", "I1", "N");
    }
    // Closing the previews here keeps openPreviews() counts in the next test starting from zero.
    void cleanup() { closePreviews(); }

    void companyIsTheFirstRowOfConfiguracao()
    {
        // Both rows are inserted, and the first one inserted must be the one returned.
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Primeira Ltda'), ('Segunda')");
        TRptPonto report(*DM);
        QCOMPARE(report.companyName(), QString("Primeira Ltda"));
    }

    // The options window, through its widgets.

    void optionsOpenWithTodayAndNothingChosen()
    {
        TOpPontoFunc options(*DM);
        options.show();
        QApplication::setActiveWindow(&options);
        QVERIFY(QTest::qWaitForWindowActive(&options));
        QCOMPARE(options.DTI->date(), QDate::currentDate());
        QCOMPARE(options.DTF->date(), QDate::currentDate());
        QCOMPARE(options.RxLookupEdit1->currentText(), QString());
        QCOMPARE(options.RxLookupEdit1->maxVisibleItems(), 8);
        // Two, not three: Aaron Inativo is left out. He would otherwise be item 0.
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
        TOpPontoFunc options(*DM);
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

    // Both dates default to today and there are no punches, so OK accepts and closes the window
    // without opening a preview or a message.
    void okWithoutPunchesShowsNothing()
    {
        FakeMessages boxes;
        TOpPontoFunc options(*DM);
        options.show();
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        QVERIFY(!options.isVisible());
        QCOMPARE(options.result(), int(QDialog::Accepted));
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void okBuildsTheChosenEmployeesReport()
    {
        // Three days of four punches at eight hours each make the expected 24:00:00. The extra
        // 18:00 punch on the second day must neither add hours nor drop a date row.
        for (int i = 0; i < 3; ++i)
            for (const char* hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                db.addPunch(bia, "Bia Souza", D1.addDays(i), hora);
        db.addPunch(bia, "Bia Souza", D1.addDays(1), "18:00:00"); // a fifth punch on a date
        // Ana's punch falls inside the period, but she is not chosen, so nothing of hers may reach
        // the work table.
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Padaria São José')");
        const int punchesBefore = db.scalar("SELECT COUNT(*) FROM ponto").toInt();

        // The pointer is taken inside the block so it can be checked after the options window is
        // destroyed.
        ReportPreview* preview = nullptr;
        {
            TOpPontoFunc options(*DM);
            // The global points at the window only while it exists, and it is reset once the block
            // ends so it does not point at a destroyed window.
            OpPontoFunc = &options;
            options.show();
            QTest::keyClicks(options.RxLookupEdit1->lineEdit(), "bi");
            options.RxLookupEdit1->showPopup();
            QTest::keyClick(options.RxLookupEdit1->view(), Qt::Key_Down);
            QTest::keyClick(options.RxLookupEdit1->view(), Qt::Key_Return);
            QCOMPARE(options.MyCarro->currentName(), QString("Bia Souza"));
            options.DTI->setDate(D1);
            // Ten days after 02/03/2026 is 12/03/2026, the end date expected in the title.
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
        // MIN would be "Ana Lima" if Ana's punch had been copied into the work table.
        QCOMPARE(db.scalar("SELECT MIN(nomefuncionario) FROM pontocontadortemp").toString(),
                 QString("Bia Souza"));

        // Closing the preview must delete neither punches nor the work table's rows.
        const int sheetRows = db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt();
        preview->close();
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), punchesBefore);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM pontocontadortemp").toInt(), sheetRows);
    }

    void severalPreviewsStayOpen()
    {
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00");
        // Each options window is destroyed at the end of its turn of the loop, and its preview
        // must stay open.
        for (int i = 0; i < 2; ++i) {
            TOpPontoFunc options(*DM);
            options.show();
            QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        }
        QCOMPARE(openPreviews().size(), 2);
        for (ReportPreview* preview : openPreviews())
            QCOMPARE(preview->pages().front().count("RLDBText2"), 1);
    }

    void typedTextNamesNobody()
    {
        // The punch is dated today, which is the default for both dates, so no date needs setting.
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00");
        TOpPontoFunc options(*DM);
        options.show();
        // Typed, not chosen: the first active employee by name stays current, and the rows and
        // the title carry that employee's name, not the typed text.
        QTest::keyClicks(options.RxLookupEdit1->lineEdit(), "Outra Pessoa");
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        QCOMPARE(openPreviews().size(), 1);
        QCOMPARE(openPreviews().front()->pages().front().find("RLLabel1")->text,
                 QString("Nome do Funcionario => Ana Lima"));
        // The work table is filled under the employee's registered name, not the typed text.
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM pontocontadortemp").toString(),
                 QString("Ana Lima"));
    }

    void databaseFailureIsReportedAndTheWindowCloses()
    {
        FakeMessages boxes;
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00");
        TOpPontoFunc options(*DM);
        options.show();
        // With the punch table renamed, the build's query fails on the server. The table is
        // renamed back before any check so that later tests find it.
        db.sql("RENAME TABLE ponto TO ponto_x");
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        db.sql("RENAME TABLE ponto_x TO ponto");
        // A single critical box, after which the window closes and no preview opens.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(!options.isVisible());
        QVERIFY(openPreviews().isEmpty());
    }

    // Every employee's report in one document.

    // One preview: everyone with punches in the period, active or not, by name, each report
    // with its own pages; then the active employees without punches.
    void everyoneInOneDocument()
    {
        FakeMessages boxes;
        // Carlos is inactive but has a punch in the period, so he must still get a report.
        const int carlos = db.addEmployee("Carlos Saiu", "C1", "N");
        db.addEmployee("Davi Sem Batida", "D1");
        // A name made of markup must appear as literal text in both the progress window and the
        // report. It sorts first, because '<' comes before letters.
        const int hostile = db.addEmployee("<img src=\"/dev/zero\"> Zeca", "Z1");
        for (int i = 0; i < 40; ++i)
            db.addPunch(ana, "Ana Lima", D1.addDays(i), "08:00:00");
        db.addPunch(bia, "Bia Souza", D1, "08:00:00");
        db.addPunch(bia, "Bia Souza", D1, "12:00:00");
        db.addPunch(carlos, "Carlos Saiu", D1.addDays(3), "09:00:00");
        // The punch's own name column says "x". The expected texts show the employee's registered
        // name, so names come from the employee, not the punch.
        db.addPunch(hostile, "x", D1, "07:00:00");
        // Dated one day before the period, so Bia's total stays at 04:00:00 from her two punches
        // on D1.
        db.addPunch(bia, "Bia Souza", D1.addDays(-1), "08:00:00"); // before the period

        TOpPontoFunc options(*DM);
        options.show();
        QApplication::setActiveWindow(&options);
        QVERIFY(QTest::qWaitForWindowActive(&options));
        options.DTI->setDate(D1);
        options.DTF->setDate(D1.addDays(45));
        QVERIFY(options.RxLookupEdit1->isEnabled());
        clickThrough(options.CheckBoxTodos);
        QVERIFY(options.CheckBoxTodos->isChecked());
        QVERIFY(!options.RxLookupEdit1->isEnabled());
        // The watch must exist before OK is clicked, because the whole build runs inside the
        // click.
        ProgressWatch watch(options);
        clickThrough(options.BitBtn1);
        QVERIFY(!options.isVisible());
        QCOMPARE(options.result(), int(QDialog::Accepted));
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QCOMPARE(watch.title, QString("Todos os funcionários"));
        // Four, not five: Davi has no punches and is left out of the build. The counts in the
        // texts run from 0, before the first employee, to 3.
        const QString said = "%1 de 4 funcionários prontos.\nMontando o quadro de horas de %2";
        QCOMPARE(watch.said, QStringList({said.arg(0).arg("<img src=\"/dev/zero\"> Zeca"),
                                          said.arg(1).arg("Ana Lima"), said.arg(2).arg("Bia Souza"),
                                          said.arg(3).arg("Carlos Saiu")}));
        QVERIFY(!watch.okEnabled);
        QCOMPARE(watch.cut, QStringList());

        QCOMPARE(openPreviews().size(), 1);
        const ReportPreview* preview = openPreviews().front();
        QCOMPARE(preview->windowTitle(),
                 QString("Relatório de Ponto de Todos os Funcionários no Período"));
        const QVector<ReportPage>& pages = preview->pages();
        // Ana's 40 one-line days fill three pages. Zeca, Bia and Carlos take one each, and one
        // page lists the active employees without punches, seven in all.
        QCOMPARE(pages.size(), 3 + 1 + 1 + 1 + 1);
        QStringList starts; // each report's first page: whose, and its own page count
        for (const ReportPage& page : pages)
            if (const ReportItem* title = page.find("RLLabel1"))
                starts << title->text + " / " + page.find("RLSystemInfo2")->text;
        QCOMPARE(starts,
                 QStringList({"Nome do Funcionario => <img src=\"/dev/zero\"> Zeca / Pagina: 1",
                              "Nome do Funcionario => Ana Lima / Pagina: 3",
                              "Nome do Funcionario => Bia Souza / Pagina: 1",
                              "Nome do Funcionario => Carlos Saiu / Pagina: 1"}));
        // Pages 1 to 3 are Ana's, so index 3 is her last page, which carries the record count.
        QCOMPARE(pages[3].find("RLSystemInfo3")->text, QString("Quantidade de Resgistros => 40"));
        // Index 4 is Bia's single page: 08:00 to 12:00 on D1 is four hours.
        QCOMPARE(pages[4].find("RLLabel3")->text, QString("04:00:00"));
        QCOMPARE(pages.back().find("LeftOutHeading")->text,
                 QString("Funcionários ativos sem batidas no período:"));
        QCOMPARE(pages.back().find("LeftOutName")->text, QString("Davi Sem Batida"));
        // Aaron is inactive and has no punches, so he is not listed here.
        QCOMPARE(pages.back().count("LeftOutName"), 1); // inactive ones without punches: not
    }

    void everyoneWithoutPunchesOpensNothing()
    {
        FakeMessages boxes;
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        TOpPontoFunc options(*DM);
        options.show();
        // The end date stays at today while the start moves past D1, so Ana's only punch falls
        // before the period.
        options.CheckBoxTodos->setChecked(true);
        options.DTI->setDate(D1.addDays(1));
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        QVERIFY(!options.isVisible());
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Cancel in the progress window stops after the employee being built, and nothing opens.
    void cancelStopsAfterTheCurrentEmployee()
    {
        FakeMessages boxes;
        // Four employees with punches, built in name order: Ana, Bia, Carla, Davi.
        QList<int> codes = {ana, bia};
        for (const char* name : {"Carla Dias", "Davi Reis"})
            codes << db.addEmployee(name, "X");
        for (int code : codes)
            db.addPunch(code, "x", D1, "08:00:00");
        TOpPontoFunc options(*DM);
        options.show();
        QApplication::setActiveWindow(&options);
        options.DTI->setDate(D1);
        options.CheckBoxTodos->setChecked(true);
        bool cancelled = false;
        // Cancel is pressed on the first tick where the dialog reads two done. The flag keeps
        // later ticks from clicking again.
        ProgressWatch watch(options, [&](QProgressDialog* progress) {
            if (progress->value() == 2 && !cancelled) {
                cancelled = true;
                clickThrough(progress->findChild<QPushButton*>());
            }
        });
        clickThrough(options.BitBtn1);
        QVERIFY(cancelled);
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
        // The texts are shown as plain text, which is what keeps names like the markup one
        // literal.
        QVERIFY(watch.plainText);
        QCOMPARE(watch.said.size(), 3); // no progress past two done
        // The second employee's build was the last: the work table holds its rows.
        QCOMPARE(db.scalar("SELECT MIN(nomefuncionario) FROM pontocontadortemp").toString(),
                 QString("Bia Souza"));
        QVERIFY(!options.isVisible());
    }

    // Another workstation holds the lock past the wait: the progress window says so and the
    // build is tried again.
    void busyLockIsWaitedOut()
    {
        FakeMessages boxes;
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        db.addPunch(bia, "Bia Souza", D1, "08:00:00");
        // The lock name is the builder's own, so this connection holding it looks to the build
        // like another workstation building.
        const SqlParams lock = {{"n", DaySheetBuilder::LockName}};
        // A zero timeout makes GET_LOCK return at once, and 1 means the lock was taken.
        QCOMPARE(db.scalar("SELECT GET_LOCK(:n, 0)", lock).toInt(), 1);
        TOpPontoFunc options(*DM);
        options.show();
        options.DTI->setDate(D1);
        options.CheckBoxTodos->setChecked(true);
        // The lock is released once the retry text appears, so the next try gets the lock and the
        // build goes on.
        ProgressWatch watch(options, [&](QProgressDialog* progress) {
            if (progress->labelText().contains("Nova tentativa"))
                db.scalar("SELECT RELEASE_LOCK(:n)", lock);
        });
        QTest::mouseClick(options.BitBtn1, Qt::LeftButton);
        // Released again in case the step never ran, so no lock is left held for later tests.
        db.scalar("SELECT RELEASE_LOCK(:n)", lock);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QVERIFY(watch.said.contains("0 de 2 funcionários prontos.\nOutra estação está montando "
                                    "um quadro de horas.\nNova tentativa (2 de 3)…"));
        QCOMPARE(watch.cut, QStringList());
        QCOMPARE(openPreviews().size(), 1);
        // Both employees' reports are present after the wait, so the retry built the employee it
        // waited on.
        QCOMPARE(reportsOf(openPreviews().front()).size(), 2);
    }

    // The spreadsheet file.

    // The file holds what the report of the same choice prints: the same rows and totals,
    // past the server's 838 hours too. Exporting leaves the window open.
    void spreadsheetHoldsWhatTheReportPrints_data()
    {
        // Each row runs the same export and compare, once for the chosen employee and once for
        // everyone.
        QTest::addColumn<bool>("everyone");
        QTest::newRow("one employee") << false;
        QTest::newRow("everyone") << true;
    }

    void spreadsheetHoldsWhatTheReportPrints()
    {
        QFETCH(bool, everyone);
        FakeMessages boxes;
        QTemporaryDir dir;
        // The fake dialog answers the file chooser with this path.
        boxes.savePath = dir.filePath("março"); // no suffix: .csv is added
        // 110 days of eight hours for Bia, a short day for Ana.
        db.sql(QStringLiteral("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora, "
                              "c) SELECT %1, 'Bia Souza', DATE '2026-03-02' + INTERVAL (seq DIV "
                              "4) DAY, ELT(seq % 4 + 1, '08:00:00', '12:00:00', '13:00:00', "
                              "'17:00:00'), 1 FROM seq_0_to_439")
                   .arg(bia));
        // From 08:00:40 to 12:00:10 is 3:59:30. The file shows 03:59:00 and 3,98, that is 3 plus
        // 59/60, with a decimal comma.
        db.addPunch(ana, "Ana Lima", D1, "08:00:40");
        db.addPunch(ana, "Ana Lima", D1, "12:00:10");

        TOpPontoFunc options(*DM);
        options.show();
        QApplication::setActiveWindow(&options);
        QVERIFY(QTest::qWaitForWindowActive(&options));
        options.DTI->setDate(D1);
        options.DTF->setDate(D1.addDays(120));
        if (everyone) {
            options.CheckBoxTodos->setChecked(true);
        } else {
            options.RxLookupEdit1->showPopup();
            // Names sort Ana, then Bia, so row 1 of the popup is Bia.
            options.RxLookupEdit1->view()->setCurrentIndex(
                options.RxLookupEdit1->model()->index(1, 0));
            QTest::keyClick(options.RxLookupEdit1->view(), Qt::Key_Return);
            QCOMPARE(options.MyCarro->currentName(), QString("Bia Souza"));
        }
        clickThrough(options.BitBtnPlanilha);
        // Unlike OK, the spreadsheet button leaves the window open and both buttons usable
        // afterwards.
        QVERIFY(options.isVisible());
        QVERIFY(options.BitBtnPlanilha->isEnabled() && options.BitBtn1->isEnabled());
        QCOMPARE(boxes.fileCaptions, QStringList{"Exportar planilha"});
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        const QStringList lines = csvLines(boxes.savePath + ".csv");
        QCOMPARE(lines.value(0), QString("Código;Nome do Funcionário;Data;Chegada Manhã;"
                                         "Saída Almoço;Retorno Almoço;Saída Tarde;"
                                         "Total de Horas;Total em Horas Decimais;Tipo do Dia;"
                                         "Previsto;Trabalhado;Noturno;Noturno Reduzido;"
                                         "Trabalhado com Redução;Extra 50%;Extra 100%;Faltante;"
                                         "Saldo do Banco;Ocorrências"));
        // Bia gives 110 dated rows and a total row, 111, because the 121-day period's days without
        // punches get no rows. Everyone adds Ana's day and her total.
        QCOMPARE(lines.size(), 1 + (everyone ? 2 : 0) + 111);
        const auto lineStartingWith = [&lines](const QString& start) {
            for (const QString& line : lines)
                if (line.startsWith(start))
                    return line;
            return QString();
        };
        // Each employee's apuração: of the report's period, after the day sheet's columns.
        QCOMPARE(
            lineStartingWith(QStringLiteral("%1;Bia Souza;Total;").arg(bia)).section(u';', 5, 9),
            QString(";;880:00:00;880,00;"));
        if (everyone)
            QCOMPARE(lineStartingWith(QStringLiteral("%1;Ana Lima;02/03/2026;").arg(ana)),
                     QStringLiteral("%1;Ana Lima;02/03/2026;08:00:40;12:00:10;;;03:59:00;3,98;"
                                    "descanso;0:00:00;4:00:00;0:00:00;0:00:00;4:00:00;0:00:00;"
                                    "4:00:00;0:00:00;;")
                         .arg(ana));

        // OK is pressed on the same window and choice, so the preview can be compared with the
        // file.
        clickThrough(options.BitBtn1);
        QCOMPARE(openPreviews().size(), 1);
        // Names, dates, day totals and period totals must match, in the same order.
        QCOMPARE(reportsOf(lines), reportsOf(openPreviews().front()));
    }

    // At the terminal anyone previews and prints, but a file is written only for a supervisor,
    // and never over one of the program's own files.
    void filesAreWrittenForASupervisorOnly_data()
    {
        // Each row decides whether the supervisor release succeeds, where the file goes, and
        // whether its old content must be replaced.
        QTest::addColumn<bool>("supervisor");  // false: the release dialog is cancelled
        QTest::addColumn<QString>("fileName"); // in a folder of the test's, or the program's
        QTest::addColumn<bool>("written");
        QTest::newRow("no supervisor") << false << "planilha.csv" << false;
        QTest::newRow("supervisor") << true << "planilha.csv" << true;
        QTest::newRow("Admin.ini") << true << "Admin.ini" << false;
        // The lower-case and different-case name must be refused like Admin.ini, even though it
        // sits in the test's own folder.
        QTest::newRow("admin.INI elsewhere") << true << "admin.INI" << false;
        QTest::newRow("the program's folder") << true << "<program>/planilha.csv" << false;
    }

    void filesAreWrittenForASupervisorOnly()
    {
        QFETCH(bool, supervisor);
        QFETCH(QString, fileName);
        QFETCH(bool, written);
        // The gate asks for supervisor release before any file is written. The guard clears it
        // even when a check returns early, so other tests write without being asked.
        setFileWriteGate([](QWidget* parent) { return TFrmLiberacao::askSupervisor(*DM, parent); });
        const auto noGate = qScopeGuard([] { setFileWriteGate({}); });
        // Wrong tries left from earlier rows must not count against this one.
        TFrmLiberacao::resetWrongTries();
        FakeMessages boxes;
        QTemporaryDir dir;
        const QString path =
            fileName.startsWith("<program>")
                ? QCoreApplication::applicationDirPath() + fileName.mid(QString("<program>").size())
                : dir.filePath(fileName);
        {
            // The old content "antes" shows whether the export replaced the file.
            QFile before(path);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("antes");
        }
        // A file made in the program's folder is removed afterwards, whatever the outcome.
        const auto removeProgramFile = qScopeGuard([&] {
            if (fileName.startsWith("<program>"))
                QFile::remove(path);
        });
        boxes.savePath = path;
        db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        TOpPontoFunc options(*DM);
        options.show();
        QApplication::setActiveWindow(&options);
        QVERIFY(QTest::qWaitForWindowActive(&options));
        options.DTI->setDate(D1);
        options.DTF->setDate(D1);
        options.CheckBoxTodos->setChecked(true);
        bool asked = false;
        // When the release dialog opens, it is either cancelled, or filled with the supervisor's
        // name, then Tab, then the password, and confirmed.
        whenModalOpens<TFrmLiberacao>(this, [&](TFrmLiberacao* release) {
            asked = true;
            if (!supervisor)
                return clickThrough(release->SpeedButton2);
            typeThrough(release->EditSupervisor, db.supervisor());
            QTest::keyClick(release->windowHandle(), Qt::Key_Tab);
            typeThrough(release->Edit1, db.supervisorSettings().password);
            clickThrough(release->SpeedButton1);
        });
        clickThrough(options.BitBtnPlanilha);
        QVERIFY(asked);
        // The file chooser appears only after a successful release.
        QCOMPARE(boxes.fileCaptions.size(), supervisor ? 1 : 0);
        QFile after(path);
        const QByteArray bytes = after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray();
        QCOMPARE(bytes.startsWith("antes"), !written);
        // A released but refused name gets one box, and the old file keeps its content.
        if (supervisor && !written) {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].text,
                     QString("Este arquivo é do próprio programa e não pode ser substituído. "
                             "Escolha outro nome ou outra pasta."));
        }
    }

    // The chooser itself lets nothing be renamed, deleted or made.
    void chooserIsReadOnly()
    {
        bool readOnly = false, shown = false;
        // The chooser is rejected as soon as it opens, so the call returns an empty name.
        whenModalOpens<QFileDialog>(this, [&](QFileDialog* chooser) {
            shown = true;
            readOnly = chooser->testOption(QFileDialog::ReadOnly);
            chooser->reject();
        });
        QWidget parent;
        QCOMPARE(chooseSpreadsheetFile(&parent, FileWriter::Supervisor), QString());
        QVERIFY(shown);
        QVERIFY(readOnly);
    }

    void spreadsheetWithoutPunchesWritesNothing()
    {
        FakeMessages boxes;
        QTemporaryDir dir;
        boxes.savePath = dir.filePath("vazio.csv");
        TOpPontoFunc options(*DM);
        options.show();
        // There are no punches today, so the export warns, writes no file, and leaves the window
        // open.
        QTest::mouseClick(options.BitBtnPlanilha, Qt::LeftButton);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.boxes[0].text,
                 QString("Não há batidas no período escolhido: a planilha não foi gravada."));
        QVERIFY(!QFile::exists(boxes.savePath));
        QVERIFY(options.isVisible());
    }
};

PONTO_TEST_MAIN(TestReport)
#include "tst_report.moc"
