// The main window: caption, "X", and "&Ponto" opening a fresh terminal.
#include "app/UPrincipal.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/UPontootica.h"
#include "tests/TestSupport.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

// Qt Test class for the main window. cleanup deletes the global DM after every test function, so
// each test that needs a data module makes its own with new TDM.
class TestMainWindow : public QObject
{
    Q_OBJECT

    TestDatabase db{"mainwindow"};

    // Closes the next modal terminal after the checks have looked at it.
    template <class Check> void whenTerminalOpens(Check check)
    {
        // The check runs while the terminal is still shown, and only then is Panel5 clicked to
        // close it, so the handler may inspect the live form.
        whenModalOpens<TFrmPontootica>(this, [check](TFrmPontootica* terminal) {
            check(terminal);
            QTest::mouseClick(terminal->Panel5, Qt::LeftButton);
        });
    }

private slots:
    void cleanup() { delete DM; }

    // Each row gives the caption as "EMPRESA : <company> - VERSÃO … - <server>". With both parts
    // empty the separators stay, leaving two blanks after the colon and a trailing blank.
    void caption_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("caption");
        QTest::newRow("both") << "ACME"
                              << "dbhost"
                              << "EMPRESA : ACME - VERSÃO 18-03-2020 / 17:30 - dbhost";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "EMPRESA :  - VERSÃO 18-03-2020 / 17:30 - ";
        QTest::newRow("accents") << "Padaria São João"
                                 << "127.0.0.1"
                                 << "EMPRESA : Padaria São João - VERSÃO 18-03-2020 / 17:30 - "
                                    "127.0.0.1";
    }

    void caption()
    {
        QFETCH(QString, company);
        QFETCH(QString, server);
        // caption is static, so these rows need neither a window nor a database.
        QTEST(TFrmPrincipal::caption(company, server), "caption");
    }

    void captionFromTheDataModule()
    {
        // The table is emptied first so that configuracao holds this one row, whose Nome becomes
        // the company part. The server part comes from db.settings().
        db.emptyTables();
        db.sql("INSERT INTO configuracao (Nome) VALUES ('Mercado Ávila')");
        DM = new TDM;
        startDataModule(*DM, db.settings());
        TFrmPrincipal window(*DM);
        QCOMPARE(window.windowTitle(),
                 QString("EMPRESA : Mercado Ávila - VERSÃO 18-03-2020 / 17:30 - 127.0.0.1"));
    }

    void captionAfterAFailedStart()
    {
        FakeMessages boxes;
        DM = new TDM;
        // The settings braces list port, server and database. With nothing on port 1 the start
        // fails with exactly one message box, and the caption falls back to an empty company and
        // server.
        startDataModule(*DM, {1, "", db.name()}); // nothing listens on port 1
        QCOMPARE(boxes.boxes.size(), 1);
        TFrmPrincipal window(*DM);
        QCOMPARE(window.windowTitle(), QString("EMPRESA :  - VERSÃO 18-03-2020 / 17:30 - "));
    }

    void qtTextsAreInPortuguese()
    {
        QMessageBox box(QMessageBox::Question, "t", "x",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // remove('&') drops the mnemonic marker so only the translated word is compared. The date
        // check expects day/month/year with two-digit fields, so 2 March gives 02/03/2026.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QString("Sim"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QString("Não"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QString("Cancelar"));
        QCOMPARE(QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat),
                 QString("02/03/2026"));
    }

    void frameHasNoCloseButtonAndXCloses()
    {
        DM = new TDM;
        TFrmPrincipal window(*DM);
        // Both hints are cleared, so the frame shows no close button and no system menu. Panel2
        // takes the place of the X.
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowSystemMenuHint));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.Panel2, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void pictureStaysCentred()
    {
        DM = new TDM;
        TFrmPrincipal window(*DM);
        window.show();
        window.resize(1400, 900);
        // QTRY waits for the layout to apply the resize. The label spans the full width, while its
        // pixmap stays at 500x348, centred rather than stretched.
        QTRY_COMPARE(window.Image1->width(), 1400);
        QCOMPARE(window.Image1->alignment(), Qt::AlignCenter);
        QCOMPARE(window.Image1->pixmap().size(), QSize(500, 348));
    }

    void altPOpensAFreshTerminalEachTime()
    {
        db.emptyTables();
        db.addEmployee("Ana", "A1");
        DM = new TDM;
        startDataModule(*DM, db.settings());
        TFrmPrincipal window(*DM);
        window.show();
        // The window must be active for the Alt+P shortcut to reach it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        int opened = 0;
        // The lower-case "a1" still finds the employee stored as A1. SpeedButton2 records the
        // punch, so this terminal's list holds one row.
        whenTerminalOpens([&](TFrmPontootica* terminal) {
            ++opened;
            QTest::keyClicks(terminal->edtLocalizar, "a1");
            QTest::mouseClick(terminal->SpeedButton2, Qt::LeftButton);
            QCOMPARE(terminal->MyPonto->count(), 1);
        });
        QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(opened, 1);

        // A second handler for the next terminal. A closed list and a hidden DBText1 show that
        // this form does not carry over the first one's state.
        whenTerminalOpens([&](TFrmPontootica* terminal) {
            ++opened;
            QVERIFY(!terminal->MyPonto->isOpen()); // nothing of the last terminal survives
            QVERIFY(!terminal->DBText1->isVisible());
        });
        QTest::mouseClick(window.TSpeedButton, Qt::LeftButton);
        QCOMPARE(opened, 2);
    }
};

PONTO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
