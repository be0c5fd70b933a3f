// Paths that cross windows, driven as a user drives them: every click and key goes to a window
// through the window system, so the modality of each window applies as in real use.
#include "app/UPrincipal.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/UPontootica.h"
#include "reports/ReportPreview.h"
#include "reports/UOpPontoFunc.h"
#include "tests/TestSupport.h"
#include "ui/Widgets.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

QToolButton* toolButton(ReportPreview* preview, const QString& text)
{
    auto* toolbar = preview->findChild<QToolBar*>();
    for (QAction* action : toolbar->actions())
        if (action->text() == text)
            return qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    return nullptr;
}

} // namespace

class TestUserPaths : public QObject
{
    Q_OBJECT

    TestDatabase db{"userpaths"};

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
        const int ana = db.addEmployee("Ana Lima", "A1");
        db.addPunch(ana, "Ana Lima", QDate::currentDate(), "08:00:00", "A1");
    }

    // The terminal is open, and modal over the main window, whenever the report is asked for:
    // the previews it leads to take input, the terminal goes on taking punches, and the
    // previews outlive it.
    void previewsFromTheOpenTerminal()
    {
        FakeMessages boxes;
        QTemporaryDir dir;
        boxes.savePath = dir.filePath("relatorio.pdf");
        TFrmPrincipal main(*DM);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        bool ran = false;
        whenModalOpens<TFrmPontootica>(this, [&](TFrmPontootica* terminal) {
            QVERIFY(QTest::qWaitForWindowExposed(terminal));
            // The options window opens again while a preview is open: two previews.
            QList<ReportPreview*> previews;
            for (int i = 0; i < 2; ++i) {
                whenModalOpens<TOpPontoFunc>(
                    this, [&](TOpPontoFunc* options) { clickThrough(options->BitBtn1); });
                clickThrough(terminal->TSpeedButton11);
                for (ReportPreview* opened : openPreviews())
                    if (!previews.contains(opened))
                        previews << opened;
                QCOMPARE(previews.size(), i + 1);
                // In front, and it has the keyboard.
                QTRY_COMPARE(QGuiApplication::focusWindow(), previews.back()->windowHandle());
            }
            ReportPreview* preview = previews.back();

            // Its toolbar works: zoom, and "Salvar como PDF" through the file chooser.
            auto* view = preview->findChild<QPrintPreviewWidget*>();
            const qreal zoom = view->zoomFactor();
            clickThrough(
                toolButton(preview, QCoreApplication::translate("QPrintPreviewDialog", "Zoom in")));
            QVERIFY(view->zoomFactor() > zoom);
            clickThrough(toolButton(preview, "Salvar como PDF"));
            QCOMPARE(boxes.fileCaptions, QStringList{"Salvar como PDF"});
            QFile pdf(boxes.savePath);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
            QProcess text;
            text.start("pdftotext", {boxes.savePath, "-"});
            QVERIFY(text.waitForFinished(30000));
            QVERIFY(text.readAllStandardOutput().contains("Nome do Funcionario => Ana Lima"));
            // Esc closes it (and it frees itself).
            QPointer<ReportPreview> closing = preview;
            keyThrough(preview, Qt::Key_Escape);
            QTRY_VERIFY(!closing || !closing->isVisible());

            // The terminal takes a punch while the other preview is open.
            clickThrough(terminal->edtLocalizar);
            typeThrough(terminal->edtLocalizar, "A1");
            QCOMPARE(terminal->edtLocalizar->text(), QString("A1"));
            clickThrough(terminal->SpeedButton2);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto").toInt(), 2);
            QCOMPARE(terminal->MyPonto->count(), 2);
            QVERIFY(boxes.boxes.isEmpty());

            clickThrough(terminal->Panel5); // its red "X"
            QTRY_VERIFY(!terminal->isVisible());
            ran = true;
        });
        clickThrough(main.TSpeedButton); // returns when the terminal has closed
        QVERIFY(ran);
        QCOMPARE(openPreviews().size(), 1); // outlives the terminal
        for (ReportPreview* preview : openPreviews())
            preview->close();
    }
};

PONTO_TEST_MAIN(TestUserPaths)
#include "tst_userpaths.moc"
