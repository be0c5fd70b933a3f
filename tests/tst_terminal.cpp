// The punch terminal driven through its widgets against the real server.
#include "correction/ULiberacao.h"
#include "db/PontoGateway.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/UPontootica.h"
#include "reports/UOpPontoFunc.h"
#include "tests/TestSupport.h"
#include "ui/Widgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <thread>

// Qt Test class that drives the punch terminal window with simulated keys and clicks against a
// real database; init empties the tables before every test and adds employee Ana with password A1
// and a 100x120 PNG photo.
class TestTerminal : public QObject
{
    Q_OBJECT

    TestDatabase db{"terminal"};
    // Id returned when init adds Ana, used when a test stores punches for her directly.
    int ana = 0;
    // Date read in init, so seeded punches fall on the same day the terminal lists.
    QDate today;

    // Owns one terminal bound to the shared data module DM; it is shown and activated on
    // construction and destroyed when the test's scope ends.
    struct Window
    {
        // Built from *DM, so initTestCase must have created the data module before any test builds
        // a Window.
        TFrmPontootica terminal{*DM};
        Window()
        {
            terminal.resize(1000, 700);
            terminal.show();
            // Activating the window lets keyboard focus land in it, which qWaitForWindowActive and
            // the focus checks depend on.
            QApplication::setActiveWindow(&terminal);
        }
        void punch(const QString& typed)
        {
            // Cleared first so the typed text does not append to what an earlier attempt left in
            // the edit.
            terminal.edtLocalizar->clear();
            QTest::keyClicks(terminal.edtLocalizar, typed);
            // The punch goes through the button click, since enterDoesNotPunch shows that Return
            // and Enter store nothing.
            QTest::mouseClick(terminal.SpeedButton2, Qt::LeftButton);
        }
        QStringList gridColumn(int column) const
        {
            QStringList values;
            // Reads the model the grid actually shows, so after a header sort the values come back
            // in the sorted order.
            const QAbstractItemModel* model = terminal.CRDBGrid1->model();
            for (int row = 0; row < model->rowCount(); ++row)
                values << model->index(row, column).data().toString();
            return values;
        }
        bool detailVisible() const
        {
            // True only when all three detail widgets are visible at once.
            return terminal.Label1->isVisible() && terminal.DBText1->isVisible() &&
                   terminal.DBImage1->isVisible();
        }
    };

    // Counts every stored punch, whatever the employee or date.
    int punchesInDb() { return db.scalar("SELECT COUNT(*) FROM ponto").toInt(); }

private slots:
    void initTestCase()
    {
        // One data module for the whole run, connected with the test database's settings.
        DM = new TDM;
        startDataModule(*DM, db.settings());
    }
    void cleanupTestCase() { delete DM; }
    void init()
    {
        // Emptied before each test so counts and grids start from nothing.
        db.emptyTables();
        today = QDate::currentDate();
        ana = db.addEmployee("Ana Conceição", "A1", "S", samplePhoto("PNG", QSize(100, 120)));
    }

    void opensEmpty()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.terminal));
        QCOMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 0);
        QVERIFY(!w.detailVisible());
        QVERIFY(w.terminal.DBText2->isHidden() && w.terminal.DBText3->isHidden());
        QCOMPARE(QApplication::focusWidget(), w.terminal.edtLocalizar);
        QCOMPARE(w.terminal.CRDBGrid1Status->text(), QString());
        // The terminal offers no window close button; xClosesAndClosesTheList closes it through
        // Panel5 instead.
        QVERIFY(!(w.terminal.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void passwordEditTakesFiveUpperCaseDots()
    {
        Window w;
        // Six characters typed: they are upper-cased and cut to five, so the final 'f' is dropped
        // and the edit reads ABC1E.
        QTest::keyClicks(w.terminal.edtLocalizar, "abc1ef");
        QCOMPARE(w.terminal.edtLocalizar->text(), QString("ABC1E"));
        QCOMPARE(w.terminal.edtLocalizar->echoMode(), QLineEdit::Password);
        QCOMPARE(w.terminal.edtLocalizar->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter,
                                                             nullptr, w.terminal.edtLocalizar),
                 0x00B7);
    }

    void enterDoesNotPunch()
    {
        // Collects the message boxes the terminal would show, so none blocks the test and each can
        // be checked afterwards.
        FakeMessages boxes;
        Window w;
        QTest::keyClicks(w.terminal.edtLocalizar, "a1");
        // Both the main Return key and the keypad Enter are tried; neither may store a punch, open
        // a box or close the window.
        QTest::keyClick(w.terminal.edtLocalizar, Qt::Key_Return);
        QTest::keyClick(w.terminal.edtLocalizar, Qt::Key_Enter);
        QCOMPARE(punchesInDb(), 0);
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(w.terminal.isVisible());
    }

    // What the window shows after each outcome, before any punch was recorded in it.
    void outcomes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("editAfter");
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<bool>("detail");
        // An empty password is refused before any lookup, with no rows listed.
        QTest::newRow("blank") << ""
                               << "Senha do Funcionario em Branco !!!"
                               << "" << 0 << false;
        QTest::newRow("not found") << "ZZ"
                                   << "Senha do Funcionario não encontrada !!!"
                                   << "" << 0 << false;
        // The four punches seeded under FULL in outcomes reach the day's limit, so a fifth is
        // refused while the grid still lists those four and the detail area stays hidden.
        QTest::newRow("day limit")
            << "FULL"
            << "Este Funcionario já tem 04 Registros Apontados, Nesta Data !!!"
            << "" << 4 << false;
        // Typed in lower case, a1 is upper-cased by the edit and matches Ana, so one punch is
        // recorded with no message.
        QTest::newRow("recorded") << "a1"
                                  << ""
                                  << "" << 1 << true;
    }

    void outcomes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Seeded for every row; the grid lists only the punches of the password typed, which is
        // why only the day limit row shows these four.
        for (const char* hora : {"07:00:00", "11:00:00", "12:00:00", "16:00:00"})
            db.addPunch(7, "Antigo", today, hora, "FULL");
        FakeMessages boxes;
        Window w;
        // Waiting for activation makes sure the typed keys reach the password edit.
        QVERIFY(QTest::qWaitForWindowActive(&w.terminal));
        w.punch(typed);
        // An empty expected message means no box at all may appear.
        if (message.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].text, message);
            QCOMPARE(boxes.boxes[0].title, QString("Atenção"));
            QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
            QCOMPARE(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(boxes.boxes[0].parent, &w.terminal);
            // After the box is dismissed, focus must return to the password edit for the next
            // employee.
            QCOMPARE(QApplication::focusWidget(), w.terminal.edtLocalizar);
        }
        QTEST(w.terminal.edtLocalizar->text(), "editAfter");
        QTEST(w.terminal.CRDBGrid1->model()->rowCount(), "gridRows");
        QTEST(w.detailVisible(), "detail");
    }

    void recordedPunchFillsTheDetailArea()
    {
        // An earlier punch today, so the list holds it first and the new punch second.
        db.addPunch(ana, "Ana Conceição", today, "07:01:02", "A1");
        Window w;
        w.punch("a1");
        QVERIFY(w.detailVisible());
        QCOMPARE(w.terminal.DBText1->text(), QString("Ana Conceição"));
        QCOMPARE(w.terminal.DBText2->text(), today.toString("dd/MM/yyyy"));
        // Only checked to parse, because it is the server's current time at the moment of the
        // punch.
        QVERIFY(QTime::fromString(w.terminal.DBText3->text(), "HH:mm:ss").isValid());
        QCOMPARE(w.terminal.DBImage1->pixmap().size(), QSize(100, 120)); // its own size
        QCOMPARE(w.gridColumn(PunchList::ColHora).first(), QString("07:01:02"));
        QCOMPARE(w.gridColumn(PunchList::ColNome), QStringList({"Ana Conceição", "Ana Conceição"}));
        // The new punch is the last row and the current one.
        QCOMPARE(w.terminal.CRDBGrid1->currentIndex().row(), 1);
        // The status reads current row over total rows, here the second of two.
        QCOMPARE(w.terminal.CRDBGrid1Status->text(), QString("2/2"));
    }

    void refusedAttemptAfterAPunchShowsThatList()
    {
        FakeMessages boxes;
        // Added without a photo, so Bia's detail shows no picture.
        db.addEmployee("Bia", "B1");
        Window w;
        w.punch("A1");
        QVERIFY(w.detailVisible());
        w.punch("ZZ"); // nobody: the list is empty, the detail area stays but shows nothing
        QCOMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 0);
        QVERIFY(w.detailVisible());
        // The detail widgets remain visible after the refusal but are blanked, as the list they
        // follow is empty.
        QCOMPARE(w.terminal.DBText1->text(), QString());
        QVERIFY(w.terminal.DBImage1->pixmap().isNull());
        // Seeded after the window opened; the attempt reads them from the server, and the fifth is
        // refused for the day.
        for (const char* hora : {"07:00:00", "08:00:00", "09:00:00", "10:00:00"})
            db.addPunch(9, "Bia", today, hora, "B1");
        w.punch("B1"); // the limit: the list of B1, its first row in the detail area
        QCOMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 4);
        QCOMPARE(w.terminal.DBText1->text(), QString("Bia"));
        // The first of the four seeded rows fills the detail area, so its time is the earliest
        // one.
        QCOMPARE(w.terminal.DBText3->text(), QString("07:00:00"));
    }

    // The three encoded formats show at their own size; the last three rows give nothing decodable
    // and show an empty picture, yet the punch must still be stored.
    void photosInEveryFormatShow_data()
    {
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("bmp") << samplePhoto("BMP", QSize(90, 100)) << QSize(90, 100);
        QTest::newRow("png") << samplePhoto("PNG", QSize(90, 100)) << QSize(90, 100);
        QTest::newRow("jpeg") << samplePhoto("JPEG", QSize(90, 100)) << QSize(90, 100);
        QTest::newRow("no photo") << QByteArray() << QSize(0, 0);
        QTest::newRow("zero bytes") << QByteArray("") << QSize(0, 0);
        QTest::newRow("not a picture") << QByteArray(5000, 'x') << QSize(0, 0);
    }

    void photosInEveryFormatShow()
    {
        QFETCH(QByteArray, photo);
        db.addEmployee("Foto", "F1", "S", photo);
        Window w;
        w.punch("F1");
        QVERIFY(w.detailVisible());
        // The punch is stored even when the photo cannot be shown.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM ponto WHERE senha = 'F1'").toInt(), 1);
        QTEST(w.terminal.DBImage1->pixmap().size(), "shown");
    }

    void ctrlDeleteDeletesNothing()
    {
        FakeMessages boxes;
        Window w;
        w.punch("A1");
        // Focus on the grid so the Delete keys go to the view and not to the edit.
        w.terminal.CRDBGrid1->setFocus();
        // Neither Ctrl+Delete nor Delete alone may remove a row, ask anything or touch the table.
        QTest::keyClick(w.terminal.CRDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(w.terminal.CRDBGrid1, Qt::Key_Delete);
        QCOMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 1);
        QCOMPARE(punchesInDb(), 1);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(w.terminal.CRDBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Ten unknown passwords from this workstation's host, then a known one: refused with a
    // message each time it is tried, nothing stored.
    void guessingIsRefusedWithAMessage()
    {
        FakeMessages boxes;
        Window w;
        // Ten distinct unknown passwords, Z0 to Z9, each refused with its own not found box.
        for (int i = 0; i < 10; ++i)
            w.punch(QStringLiteral("Z%1").arg(i));
        QCOMPARE(boxes.boxes.size(), 10);
        // The eleventh and twelfth attempts use the valid A1 and are still refused, so the box
        // count goes to 11 and then 12, each with the waiting message.
        for (int i = 0; i < 2; ++i) {
            w.punch("A1");
            QCOMPARE(boxes.boxes.size(), 11 + i);
            const MessageSink::Box& box = boxes.boxes.last();
            QCOMPARE(box.text, QString("Muitas senhas não encontradas foram digitadas nesta "
                                       "estação. Aguarde um minuto e tente de novo."));
            QCOMPARE(box.title, QString("Atenção"));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            // The edit is cleared and refocused after every refusal.
            QCOMPARE(w.terminal.edtLocalizar->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w.terminal.edtLocalizar);
        }
        QCOMPARE(punchesInDb(), 0);
        QVERIFY(!w.detailVisible());
    }

    // The answer lost after the server stored the punch: the session is killed while the
    // routine, already committed, clears old tokens (held there by a test trigger). The
    // terminal sends the attempt once more on a new link and shows the punch as recorded.
    void lostAnswerIsAskedForAgain()
    {
        FakeMessages boxes;
        // An attempt dated two days back gives the routine's cleanup a row to delete, which fires
        // the trigger below.
        db.sql("INSERT INTO ponto_tentativa (ficha, momento, resultado) VALUES "
               "(REPEAT('0', 32), SYSDATE() - INTERVAL 2 DAY, 2)");
        // Each deleted row sleeps ten seconds, holding the server session in the User sleep state
        // where the killer thread can find it.
        db.sql("CREATE TRIGGER corte BEFORE DELETE ON ponto_tentativa FOR EACH ROW "
               "SET @corte = SLEEP(10)");
        // Drops the trigger on any return, including a failed check, so later tests do not sleep
        // on deletes.
        const auto dropTrigger = qScopeGuard([this] { db.sql("DROP TRIGGER corte"); });
        std::atomic<bool> killed = false;
        const QString name = db.name();
        // The killer opens its own administrator connection, as a Qt database connection is used
        // only from the thread that made it.
        std::thread killer([&killed, name] {
            {
                QSqlDatabase admin = openAdministrator("killer", name);
                QSqlQuery q(admin);
                // At most 2000 polls with 5 ms pauses between misses, about ten seconds, ending as
                // soon as a kill succeeds.
                for (int i = 0; i < 2000 && !killed; ++i) {
                    q.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                          "DB = '%1' AND STATE = 'User sleep'")
                               .arg(name));
                    if (q.next())
                        killed = QSqlQuery(admin).exec(
                            QStringLiteral("KILL CONNECTION %1").arg(q.value(0).toLongLong()));
                    else
                        QThread::msleep(5);
                }
            }
            // Removed only after the inner scope has destroyed the query and connection objects
            // that use this name.
            QSqlDatabase::removeDatabase("killer");
        });
        Window w;
        // Blocks in this thread while the killer cuts the session mid-routine; the terminal then
        // resends on a new link.
        w.punch("A1");
        killer.join();
        QVERIFY(killed);
        // No box: the lost answer is recovered silently.
        QCOMPARE(boxes.boxes.size(), 0);
        // Exactly one stored row even though the attempt reached the server twice.
        QCOMPARE(punchesInDb(), 1);
        QVERIFY(w.detailVisible());
        QCOMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 1);
        QCOMPARE(w.terminal.DBText1->text(), QString("Ana Conceição"));

        // The same attempt a third time: its first answer, nothing new.
        const int id = db.scalar("SELECT id FROM ponto").toInt();
        // The attempt's token is found through the stored punch's id.
        const QString token =
            db.scalar("SELECT ficha FROM ponto_tentativa WHERE id = :id", {{"id", id}}).toString();
        QCOMPARE(token.size(), 32);
        // Sending the same token straight through the gateway must answer with the stored punch's
        // id and add no row.
        const PunchAttempt again = PontoGateway(*DM).punch("A1", token);
        QCOMPARE(again.outcome, 3);
        QCOMPARE(again.id, id);
        QCOMPARE(punchesInDb(), 1);
    }

    // The server's date and time run in the button band, whatever this workstation's clock
    // says; a clock off by more than a minute is told under it.
    void serverClockInTheButtonBand_data()
    {
        QTest::addColumn<int>("workstationOffset"); // seconds from the server's clock
        QTest::addColumn<bool>("notice");
        QTest::newRow("an hour back") << -3600 << true;
        QTest::newRow("an hour ahead") << 3600 << true;
        QTest::newRow("right") << 0 << false;
    }

    void serverClockInTheButtonBand()
    {
        QFETCH(int, workstationOffset);
        // Queries the server clock afresh on each call.
        const auto server = [this] { return db.scalar("SELECT SYSDATE()").toDateTime(); };
        // The workstation clock stands still at the server's time shifted by the row's offset.
        const FixedClock clock(server().addSecs(workstationOffset));
        const auto shown = [](const TFrmPontootica& terminal) {
            // Two spaces separate the date from the time in the label.
            return QDateTime::fromString(terminal.lblRelogio->text(), "dd/MM/yyyy  HH:mm:ss");
        };
        // Built directly rather than through Window so the fixed clock can be passed in.
        TFrmPontootica terminal(*DM, nullptr, clock);
        terminal.show();
        QVERIFY(terminal.lblRelogio->isVisible());
        // The server's time within a few seconds (the clock here stands still), far from the
        // workstation's hour.
        QVERIFY2(qAbs(shown(terminal).secsTo(server())) < 30,
                 qPrintable(terminal.lblRelogio->text()));
        QTEST(terminal.lblAvisoRelogio->isVisible(), "notice");
        QCOMPARE(terminal.lblAvisoRelogio->text(),
                 QString("O relógio desta estação difere do servidor; vale a hora acima."));

        // Measured again by the punch: the time shown is the punch's.
        terminal.edtLocalizar->setText("A1");
        QTest::mouseClick(terminal.SpeedButton2, Qt::LeftButton);
        QCOMPARE(punchesInDb(), 1);
        // The punch's moment is rebuilt from its separate date and time columns.
        const QDateTime stored(db.scalar("SELECT data FROM ponto").toDate(),
                               QTime::fromString(db.scalar("SELECT hora FROM ponto").toString()));
        QVERIFY2(qAbs(shown(terminal).secsTo(stored)) < 30,
                 qPrintable(terminal.lblRelogio->text()));
        // The notice keeps the same state after the punch re-measures the clock.
        QTEST(terminal.lblAvisoRelogio->isVisible(), "notice");
    }

    void tabWalksTheCells()
    {
        Window w;
        w.punch("A1");
        w.terminal.CRDBGrid1->setFocus();
        // Starts at the first cell so Tab has a next column to move to.
        w.terminal.CRDBGrid1->setCurrentIndex(w.terminal.CRDBGrid1->model()->index(0, 0));
        // Tab must move to the next cell and keep focus in the grid rather than leaving for
        // another widget.
        QTest::keyClick(w.terminal.CRDBGrid1, Qt::Key_Tab);
        QCOMPARE(w.terminal.CRDBGrid1->currentIndex().column(), 1);
        QCOMPARE(QApplication::focusWidget(), w.terminal.CRDBGrid1);
    }

    void titleClicksSortInMemory()
    {
        // Stored out of time order; with the new punch the list holds four rows in the order the
        // server reads them.
        for (const char* hora : {"09:00:00", "07:00:00", "08:00:00"})
            db.addPunch(ana, "Ana", today, hora, "A1");
        Window w;
        w.punch("A1");
        const QStringList stored = w.gridColumn(PunchList::ColHora);
        QHeaderView* header = w.terminal.CRDBGrid1->horizontalHeader();
        const auto click = [&](int column, Qt::KeyboardModifiers modifiers = {}) {
            // Clicks 5 pixels into the header section of the given column.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers,
                              QPoint(header->sectionViewportPosition(column) + 5, 5));
        };
        // The row indicator marks the current row alone, whatever the order shown.
        const auto markedRowIsCurrent = [&] {
            QStringList marks;
            const QAbstractItemModel* model = w.terminal.CRDBGrid1->model();
            for (int row = 0; row < model->rowCount(); ++row)
                marks << model->headerData(row, Qt::Vertical).toString();
            // Every row header must be empty except the current row's, which carries the indicator
            // character.
            QStringList expected(marks.size(), QString());
            expected[w.terminal.CRDBGrid1->currentIndex().row()] = QStringLiteral("\u25BA");
            return marks == expected;
        };
        QVERIFY(markedRowIsCurrent());
        // The first click sorts ascending, the second descending, and a Ctrl click removes the
        // sort.
        click(PunchList::ColHora);
        QStringList ascending = stored;
        // A plain string sort is right because the times are zero-padded, so 07:00:00 sorts before
        // 08:00:00 and 09:00:00.
        ascending.sort();
        QCOMPARE(w.gridColumn(PunchList::ColHora), ascending);
        QVERIFY(markedRowIsCurrent());
        click(PunchList::ColHora);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(w.gridColumn(PunchList::ColHora), descending);
        click(PunchList::ColHora, Qt::ControlModifier); // taken out: the order as read
        QCOMPARE(w.gridColumn(PunchList::ColHora), stored);
        // Moving the current row must move the indicator with it.
        QTest::keyClick(w.terminal.CRDBGrid1, Qt::Key_Up);
        QVERIFY(markedRowIsCurrent());
        // The detail area still follows the current punch.
        QCOMPARE(w.terminal.DBText3->text(),
                 w.gridColumn(PunchList::ColHora)[w.terminal.CRDBGrid1->currentIndex().row()]);
    }

    // The current punch's photo is decoded once: a re-reading that leaves the punch as it was
    // keeps the picture; a change of the punch shows it again.
    void photoIsDecodedOncePerPunch()
    {
        Window w;
        w.punch("A1");
        // The cache key identifies this pixmap; an unchanged key shows the photo was not decoded
        // again.
        const qint64 shown = w.terminal.DBImage1->pixmap().cacheKey();
        QVERIFY(!w.terminal.DBImage1->pixmap().isNull());
        // Fires the refresh timer's signal at once instead of waiting for its interval.
        QMetaObject::invokeMethod(w.terminal.refreshTimer, "timeout");
        QCOMPARE(w.terminal.DBImage1->pixmap().cacheKey(), shown);
        // Changing the stored time makes the current punch differ, so its photo must be set again
        // and gets a new cache key.
        db.sql("UPDATE ponto SET hora = '07:00:00', dataprocessamento = '2026-01-01 10:00:00'");
        QMetaObject::invokeMethod(w.terminal.refreshTimer, "timeout");
        QCOMPARE(w.terminal.DBText3->text(), QString("07:00:00"));
        QVERIFY(w.terminal.DBImage1->pixmap().cacheKey() != shown);
        QVERIFY(!w.terminal.DBImage1->pixmap().isNull());
    }

    void rereadingPicksUpOtherWorkstations()
    {
        FakeMessages boxes;
        Window w;
        // A short interval keeps the QTRY waits brief.
        w.terminal.refreshTimer->setInterval(50);
        w.punch("A1");
        const QString mine = w.terminal.DBText3->text();
        // Stands in for a punch stored at another workstation, inserted directly.
        db.addPunch(ana, "Ana", today, "06:00:00", "A1");
        QTRY_COMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 2);
        QCOMPARE(w.terminal.DBText3->text(), mine); // the current punch found again by its key
        // Rows come in the order the server reads them: the earlier stored punch first.
        QCOMPARE(w.terminal.CRDBGrid1Status->text(), QString("1/2"));
        // A deleted row must also vanish from the list on the next reading, with no message.
        db.sql("DELETE FROM ponto WHERE hora = '06:00:00'");
        QTRY_COMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 1);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void rereadingGoesOnBehindAChildWindow()
    {
        Window w;
        w.terminal.refreshTimer->setInterval(50);
        w.punch("A1");
        bool sawRefresh = false;
        // Runs while the liberation dialog is modal, so the grid must keep re-reading during the
        // dialog's own event loop.
        whenModalOpens<TFrmLiberacao>(this, [&](TFrmLiberacao*) {
            db.addPunch(ana, "Ana", today, "06:00:00", "A1");
            QTRY_COMPARE(w.terminal.CRDBGrid1->model()->rowCount(), 2);
            sawRefresh = true;
        });
        QTest::mouseClick(w.terminal.TSpeedButton, Qt::LeftButton);
        QVERIFY(sawRefresh);
    }

    void failedRereadingIsReportedOnceAndStops()
    {
        FakeMessages boxes;
        Window w;
        w.terminal.refreshTimer->setInterval(30);
        w.punch("A1");
        // Renaming the table makes the next reading fail.
        db.sql("RENAME TABLE ponto TO ponto_x");
        QTRY_COMPARE(boxes.boxes.size(), 1);
        // The failure is reported as a critical box and the timer stops, so no further box
        // follows.
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(!w.terminal.refreshTimer->isActive());
        // Several intervals pass with the table still missing and no second box.
        QTest::qWait(150);
        // Restores the table for the tests that follow.
        db.sql("RENAME TABLE ponto_x TO ponto");
        QCOMPARE(boxes.boxes.size(), 1);
    }

    void reportsWindowIsKeptWhileOpen()
    {
        Window w;
        TOpPontoFunc* seen = nullptr;
        // While the options dialog is open, the global OpPontoFunc points at it; once it closes
        // the global is null again.
        whenModalOpens<TOpPontoFunc>(this, [&](TOpPontoFunc* options) {
            seen = options;
            QCOMPARE(OpPontoFunc, options);
        });
        QTest::mouseClick(w.terminal.TSpeedButton11, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(OpPontoFunc, nullptr);
    }

    void xClosesAndClosesTheList()
    {
        Window w;
        w.punch("A1");
        // Clicking Panel5 hides the window, closes the MyPonto dataset and stops the refresh
        // timer.
        QTest::mouseClick(w.terminal.Panel5, Qt::LeftButton);
        QVERIFY(!w.terminal.isVisible());
        QVERIFY(!w.terminal.MyPonto->isOpen());
        QVERIFY(!w.terminal.refreshTimer->isActive());
    }
};

PONTO_TEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
