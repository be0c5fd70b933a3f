// The release dialog and the punch correction window, driven through their widgets.
#include "correction/DaySheetModel.h"
#include "correction/PunchEditModel.h"
#include "correction/UAlteracaoPonto.h"
#include "correction/UApuracao.h"
#include "correction/UHistorico.h"
#include "correction/ULiberacao.h"
#include "db/EmployeeList.h"
#include "db/Formats.h"
#include "db/Installation.h"
#include "db/UDm.h"
#include "punch/PunchList.h"
#include "punch/PunchRecorder.h"
#include "tests/TestSupport.h"
#include "ui/EmployeeLookupEdit.h"
#include "ui/Widgets.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Two consecutive days used across the tests. The apuração rows label them "seg" and "ter".
// D2.addDays(1) gives a third day, 4 March, which one test makes a holiday.
const QDate D1(2026, 3, 2), D2(2026, 3, 3);

} // namespace

// Drives TFrmLiberacao and TFrmAlteracaoPonto through their widgets against the test database.
// Every slot starts from the four employees that init() seeds. Message boxes, reason prompts and
// file dialogs are captured by a FakeMessages held in the slot.
class TestCorrection : public QObject
{
    Q_OBJECT

    TestDatabase db{"correction"};
    // Codes of the two active employees. init() assigns them again before every test and every
    // data row, because emptyTables() runs first.
    int ana = 0, bia = 0;

    // Appends the condition verbatim after WHERE, so callers pass SQL such as "hora = '07:30:00'".
    // The default "1" is always true and counts every row of ponto.
    int punches(const QString& where = "1")
    {
        return db.scalar("SELECT COUNT(*) FROM ponto WHERE " + where).toInt();
    }

    // Adds one punch per time, all for the same employee and date, in list order.
    void addDay(int code, const QString& name, const QDate& date, const QStringList& times)
    {
        for (const QString& time : times)
            db.addPunch(code, name, date, time);
    }

    // Picks a name the way a user does: open the list, make the row current, press Return.
    // findText returns -1 for a name not in the list. QVERIFY inside this helper then records the
    // failure and returns from the helper only, so the caller goes on.
    static void choose(EmployeeLookupEdit* edit, const QString& name)
    {
        edit->showPopup();
        const int row = edit->findText(name);
        QVERIFY(row >= 0);
        edit->view()->setCurrentIndex(edit->model()->index(row, 0));
        QTest::keyClick(edit->view(), Qt::Key_Return);
    }

    // Sets both ends of the period and clicks the search button. Nothing here checks that first is
    // not after last, so tests can search a reversed period.
    static void search(TFrmAlteracaoPonto& w, const QDate& first, const QDate& last)
    {
        w.DTI->setDate(first);
        w.DTF->setDate(last);
        QTest::mouseClick(w.TSpeedButton, Qt::LeftButton);
    }

    // Reads the display text of one column for every row of the view's model, top to bottom. This
    // is what the user sees, not what is stored.
    static QStringList column(QTableView* view, int column)
    {
        QStringList values;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            values << view->model()->index(row, column).data().toString();
        return values;
    }

    // Types into a cell of the punch grid as a user does, and confirms with Enter.
    static void typeInCell(TFrmAlteracaoPonto& w, int row, int column, const QString& text,
                           bool pressEnter = true)
    {
        // The grid only takes focus, and F2 only reaches it, when its window is active.
        QApplication::setActiveWindow(&w);
        w.CRDBGrid1->setFocus();
        // Both index and model come from tbponto, so row and column are model coordinates, e.g.
        // PunchEditModel::ColHora.
        w.CRDBGrid1->setCurrentIndex(w.tbponto->index(row, column));
        // F2 opens the cell editor, the same as a user starting to edit a cell.
        QTest::keyClick(w.CRDBGrid1, Qt::Key_F2);
        // A QPointer, because the editor is deleted once the value is committed. The checks below
        // must not touch a dangling pointer.
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Makes sure the focused line edit is the grid's cell editor and not some other field of
        // the window.
        QVERIFY2(editor && editor->parent() == w.CRDBGrid1->viewport(), "no cell editor");
        // Selecting first makes the typed text replace the cell's value instead of being appended
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // With pressEnter false the editor stays open. Tests use this to check what posting,
        // closing or searching does while the user is still typing.
        if (!pressEnter)
            return;
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editor || QApplication::focusWidget() != editor); // committed a moment later
    }

private slots:
    // Runs once for the whole class. The single global DM is shared by every test and by the
    // windows they open.
    void initTestCase()
    {
        DM = new TDM;
        startDataModule(*DM, db.supervisorSettings()); // the correction grid writes as a supervisor
    }
    // Pairs with initTestCase. DM lives until all tests are done.
    void cleanupTestCase() { delete DM; }
    void init()
    {
        // Each test and each data row starts with empty tables.
        db.emptyTables();
        // Bia is added before Ana, so the order of addition differs from the order by name. The
        // first-employee test then shows that the lookup goes by name.
        bia = db.addEmployee("Bia Souza", "B1");
        ana = db.addEmployee("Ana Lima", "A1");
        // Two employees with the status "N" and a blank status. Their names sort before the active
        // ones, and they must not appear in the lookup.
        db.addEmployee("Aaron Inativo", "I1", "N");
        db.addEmployee("Abel Vazio", "I2", "");
    }

    // The release dialog: a supervisor's own name and password.

    void supervisorRelease_data()
    {
        // The name typed in the supervisor field.
        QTest::addColumn<QString>("name");
        // What is typed into the password field after Tab.
        QTest::addColumn<QString>("typed");
        // True presses End first, so the text goes after the blank instead of replacing it.
        QTest::addColumn<bool>("behindTheBlank");
        // Whether the correction window is expected to open.
        QTest::addColumn<bool>("opens");
        // The name and password of the supervisor account the test database provides.
        const QString supervisor = db.supervisor();
        const QString password = db.supervisorSettings().password;
        QTest::newRow("typed at once replaces the blank")
            << supervisor << password << false << true;
        // A password typed in lower case is still accepted.
        QTest::newRow("lower case") << supervisor << password.toLower() << false << true;
        // Here the leading blank stays in front of the password, e.g. " " followed by the
        // password. That is refused.
        QTest::newRow("behind the blank") << supervisor << password << true << false;
        // The password one character short.
        QTest::newRow("wrong password") << supervisor << password.chopped(1) << false << false;
        QTest::newRow("unknown name") << "ninguem" << password << false << false;
        // An empty name with the right password.
        QTest::newRow("no name") << "" << password << false << false;
        // A name made of quote characters and SQL words. It must be refused like any unknown name.
        QTest::newRow("not an account name") << "a' OR '1" << password << false << false;
        // Right name and password of an account that is no supervisor.
        QTest::newRow("account without the rights") << "leitor_ponto"
                                                    << "LEITOR123" << false << false;
        // A fixed string typed as the password with the right supervisor name is refused as well.
        QTest::newRow("the old access code") << supervisor << "ADMPAINEL7319" << false << false;
    }

    void supervisorRelease()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, behindTheBlank);
        QFETCH(bool, opens);
        // The count of wrong tries is shared between dialogs. Without resetting it, earlier rows
        // would add up to the pause that pauseAfterWrongTries checks.
        TFrmLiberacao::resetWrongTries();
        {
            // The account is made here with nothing but SELECT on configuracao. IF NOT EXISTS
            // keeps the statement working for every data row.
            QSqlQuery admin(db.admin());
            QVERIFY(admin.exec("CREATE USER IF NOT EXISTS 'leitor_ponto'@'127.0.0.1' "
                               "IDENTIFIED BY 'LEITOR123'"));
            // The grant names the test database, so the account can read the settings table but
            // has no supervisor rights.
            QVERIFY(admin.exec(QStringLiteral("GRANT SELECT ON %1.configuracao TO "
                                              "'leitor_ponto'@'127.0.0.1'")
                                   .arg(db.name())));
        }
        // Captures message boxes so that each one can be checked instead of blocking the test.
        FakeMessages boxes;
        TFrmLiberacao dialog(*DM);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The dialog opens with focus on the name field.
        QCOMPARE(QApplication::focusWidget(), dialog.EditSupervisor);
        QTest::keyClicks(dialog.EditSupervisor, name);
        // Tab moves to the password field, which already holds a single blank.
        QTest::keyClick(dialog.EditSupervisor, Qt::Key_Tab);
        QCOMPARE(dialog.Edit1->text(), QString(" "));
        QTRY_COMPARE(dialog.Edit1->selectedText(), QString(" ")); // the first key replaces it
        // End clears the selection. The typed text then lands after the blank, which is the
        // "behind the blank" row.
        if (behindTheBlank)
            QTest::keyClick(dialog.Edit1, Qt::Key_End);
        QTest::keyClicks(dialog.Edit1, typed);
        bool opened = false, beneath = false;
        // Counts the server connections open under a user name. The name is a bound value, so the
        // odd names in the data rows reach the server as plain text.
        const auto sessionsOf = [&](const QString& user) {
            return db
                .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = :user",
                        {{"user", user}})
                .toInt();
        };
        const int before = sessionsOf(name); // this test's own data module is a supervisor's
        int sessions = 0;
        if (opens)
            whenModalOpens<TFrmAlteracaoPonto>(this, [&](TFrmAlteracaoPonto*) {
                opened = true;
                // The dialog is checked from inside the callback, while the correction window is
                // open, to show it is still shown beneath it.
                beneath = dialog.isVisible();
                // The window works on a connection of the supervisor's own.
                sessions = sessionsOf(name);
            });
        // SpeedButton1 is the confirm button. Either the correction window opens, or a warning box
        // follows.
        QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        QCOMPARE(opened, opens);
        if (opens) {
            QVERIFY(beneath); // the dialog stays under the correction window
            QVERIFY(!dialog.isVisible());
            QVERIFY(boxes.boxes.isEmpty());
            // Exactly one more connection for that user while the window is open, e.g. 1 before
            // and 2 during.
            QCOMPARE(sessions, before + 1);
            QTRY_COMPARE(sessionsOf(name), before); // ... and it closes with the window
        } else {
            // Never which of the two was wrong.
            QCOMPARE(boxes.boxes.size(), 1);
            // The same text, title and icon for any failure, whether name or password was wrong.
            QCOMPARE(boxes.boxes[0].text, QString("Senha Incorreta !!!"));
            QCOMPARE(boxes.boxes[0].title, QString("Liberação"));
            QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
            // After a refusal the password field is emptied completely, without the blank.
            QCOMPARE(dialog.Edit1->text(), QString());
            // The dialog stays open for another try.
            QVERIFY(dialog.isVisible());
        }
    }

    void retryNeedsNoBlankAndCancelOpensNothing()
    {
        TFrmLiberacao::resetWrongTries();
        FakeMessages boxes;
        TFrmLiberacao dialog(*DM);
        dialog.show();
        // Typed straight in, without Tab. The blank in the password field is therefore never
        // selected.
        QTest::keyClicks(dialog.EditSupervisor, db.supervisor());
        // The typed text follows the blank, giving " XYZ" as checked below.
        QTest::keyClicks(dialog.Edit1, "XYZ");
        QTest::keyClick(dialog.Edit1, Qt::Key_Return); // Enter does nothing
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape); // nor does Escape
        QVERIFY(dialog.isVisible());
        // Enter and Escape left the typed text as it was.
        QCOMPARE(dialog.Edit1->text(), QString(" XYZ"));
        // The wrong try empties the field. From here on a retry starts without the blank, as the
        // test name says.
        QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        QCOMPARE(dialog.Edit1->text(), QString());
        QCOMPARE(dialog.EditSupervisor->text(), db.supervisor()); // the name stays
        // SpeedButton2 cancels. The dialog hides and no correction window is opened.
        QTest::mouseClick(dialog.SpeedButton2, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // The only box is the warning from the one wrong try.
        QCOMPARE(boxes.boxes.size(), 1);
        // The password is masked. The maximum length is QLineEdit's default of 32767.
        QCOMPARE(dialog.Edit1->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.Edit1->maxLength(), 32767);
    }

    // After five wrong tries in a row the dialog refuses for half a minute, also the right
    // password and also in a dialog opened again.
    void pauseAfterWrongTries()
    {
        // A fixed clock, so the 30-second pause can be stepped through without waiting.
        FixedClock clock(QDateTime(D1, QTime(10, 0)));
        // Static, like the try counter. It reaches every dialog made in this test.
        TFrmLiberacao::setClock(&clock);
        TFrmLiberacao::resetWrongTries();
        // The guard restores the real clock and clears the counter even when a QCOMPARE returns
        // early. Later tests would otherwise still be paused.
        const auto restore = qScopeGuard([] {
            TFrmLiberacao::setClock(nullptr);
            TFrmLiberacao::resetWrongTries();
        });
        FakeMessages boxes;
        bool opened = false;
        // A fresh dialog each time. The count therefore has to carry over between dialogs.
        const auto attempt = [&](const QString& password) {
            TFrmLiberacao dialog(*DM);
            dialog.show();
            QTest::keyClicks(dialog.EditSupervisor, db.supervisor());
            // Clears the leading blank so that only the typed text is compared.
            dialog.Edit1->clear();
            QTest::keyClicks(dialog.Edit1, password);
            QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        };
        // Five wrong tries, one box each, as the next comparison requires.
        for (int i = 0; i < TFrmLiberacao::WrongTriesBeforePause; ++i)
            attempt("ERRADA");
        QCOMPARE(boxes.boxes.size(), 5);
        const QString right = db.supervisorSettings().password;
        // The right password during the pause is refused with its own message.
        attempt(right);
        QCOMPARE(boxes.boxes.size(), 6);
        QCOMPARE(boxes.boxes.last().text,
                 QString("Foram 5 tentativas erradas seguidas. Aguarde 30 segundos e tente de "
                         "novo."));
        // 29 of the 30 seconds have passed, so the message shows 30 − 29 = 1 second left.
        clock.at = clock.at.addSecs(29);
        attempt(right);
        QCOMPARE(boxes.boxes.last().text,
                 QString("Foram 5 tentativas erradas seguidas. Aguarde 1 segundos e tente de "
                         "novo."));
        // The 30th second has passed. The pause is over, and the right password opens the window.
        clock.at = clock.at.addSecs(1);
        whenModalOpens<TFrmAlteracaoPonto>(this, [&](TFrmAlteracaoPonto*) { opened = true; });
        attempt(right);
        QVERIFY(opened);
        // Seven boxes: five for wrong passwords and two pause messages. A successful try adds
        // none.
        QCOMPARE(boxes.boxes.size(), 7);
    }

    // A supervisor removed while their correction window is open: the next change is refused
    // by the server and nothing is written.
    void supervisorRemovedWhileWorking()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        // Uses the admin connection to create and later drop a real supervisor account on the
        // server.
        Installation installation(db.admin(), db.name());
        installation.addSupervisor("sup_removido", "127.0.0.1", "SENHA1234");
        TFrmLiberacao::resetWrongTries();
        FakeMessages boxes;
        TFrmLiberacao dialog(*DM);
        dialog.show();
        QTest::keyClicks(dialog.EditSupervisor, "sup_removido");
        dialog.Edit1->clear();
        // The password is typed in lower case, which the release dialog accepts, as in the "lower
        // case" row.
        QTest::keyClicks(dialog.Edit1, "senha1234");
        bool opened = false;
        whenModalOpens<TFrmAlteracaoPonto>(this, [&](TFrmAlteracaoPonto* w) {
            opened = true;
            choose(w->RxLookupEdit1, "Ana Lima");
            search(*w, D1, D1);
            QCOMPARE(w->CRDBGrid1->model()->rowCount(), 1);
            // The account is dropped while its window and its own connection are open.
            installation.removeSupervisor("sup_removido");
            // The edit happens after the removal, so the post that follows is refused by the
            // server.
            typeInCell(*w, 0, PunchEditModel::ColHora, "07:30");
            QTest::mouseClick(w->navPost, Qt::LeftButton);
            // Takes the refused row out of edit. Closing the window then tries no second save.
            w->tbponto->cancel();
        });
        QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        QVERIFY(opened);
        // The punch keeps its old time, and no 07:30 punch exists.
        QCOMPARE(punches("hora = '08:00:00'"), 1);
        QCOMPARE(punches("hora = '07:30:00'"), 0);
        QVERIFY(!boxes.boxes.isEmpty());
        // The refusal reaches the user. The last box is compared by its opening words, and its
        // full text is printed if the check fails.
        QVERIFY2(boxes.boxes.last().text.startsWith("O servidor recusou o acesso do programa."),
                 qPrintable(boxes.boxes.last().text));
    }

    // The correction window.

    void opensWithTodayAndNothingShown()
    {
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Both ends of the period start at today.
        QCOMPARE(w.DTI->date(), QDate::currentDate());
        QCOMPARE(w.DTF->date(), QDate::currentDate());
        // The total and its caption stay hidden until a search finds punches.
        QVERIFY(w.Label1->isHidden() && w.Label4->isHidden());
        QCOMPARE(w.RxLookupEdit1->currentText(), QString());
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 0);
        QCOMPARE(w.CRDBGrid2->model()->rowCount(), 0);
        // The first date has the initial focus.
        QVERIFY(w.DTI->hasFocus());
        // Tab walks a date's sections first, then leaves for the next control.
        const auto tabOutOf = [](QWidget* from) {
            // At most four Tabs, so the loop stops even if focus never leaves the widget.
            for (int i = 0; i < 4 && from->hasFocus(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        };
        tabOutOf(w.DTI);
        QVERIFY(w.DTF->hasFocus());
        tabOutOf(w.DTF);
        QVERIFY(w.RxLookupEdit1->hasFocus());
        // Only active employees, by name.
        QStringList names;
        for (int i = 0; i < w.RxLookupEdit1->count(); ++i)
            names << w.RxLookupEdit1->itemText(i);
        // Only the two active employees are listed, in name order. "Aaron Inativo" and "Abel
        // Vazio" would sort first if listed.
        QCOMPARE(names, QStringList({"Ana Lima", "Bia Souza"}));
        // Tooltips of the navigator's edit and refresh buttons.
        QCOMPARE(w.navEdit->toolTip(), QString("Editar Registro"));
        QCOMPARE(w.navRefresh->toolTip(), QString("Atualizar Registro"));
    }

    void searchWithNothingChosenTakesTheFirstEmployee()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00", "12:00:00", "13:00:00", "17:00:00"});
        addDay(bia, "Bia Souza", D1, {"09:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // No employee was chosen, yet Ana's four punches are shown. She comes first by name,
        // although Bia was added first.
        QCOMPARE(column(w.CRDBGrid1, PunchEditModel::ColHora).size(), 4);
        // Column 1 of the day sheet is the first punch of Ana's day. Bia's 09:00 is not there.
        QCOMPARE(column(w.CRDBGrid2, 1), QStringList({"08:00:00"}));
        QCOMPARE(w.CRDBGrid2->currentIndex().row(), 0); // the last row, selected
        QVERIFY(w.CRDBGrid2->selectionModel()->isRowSelected(0, {}));
        QVERIFY(w.Label1->isVisible() && w.Label4->isVisible());
        // The period total is (12:00 − 08:00) + (17:00 − 13:00) = 4h + 4h = 08:00:00.
        QCOMPARE(w.Label4->text(), QString("08:00:00"));
        // The shared work table holds the searched employee's day sheet.
        QCOMPARE(db.scalar("SELECT nomefuncionario FROM pontocontadortemp").toString(),
                 QString("Ana Lima"));
    }

    void moreThanFourPunchesAndAnotherEmployee()
    {
        addDay(ana, "Ana Lima", D1,
               {"08:00:00", "12:00:00", "13:00:00", "17:00:00", "18:00:00", "19:00:00"});
        addDay(bia, "Bia Souza", D2, {"08:00:00", "10:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D2);
        // The punch grid lists all six punches of the day.
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 6); // every punch
        QCOMPARE(w.CRDBGrid2->model()->rowCount(), 1); // four of them in the day sheet
        // Column 4 holds the fourth punch, 17:00. The fifth and sixth punches, 18:00 and 19:00,
        // are not in the sheet.
        QCOMPARE(column(w.CRDBGrid2, 4), QStringList({"17:00:00"}));
        QCOMPARE(w.CRDBGrid1->currentIndex().row(), 5); // the last punch is current
        // Five columns: the date and four punches.
        QCOMPARE(w.CRDBGrid2->model()->columnCount(), 5);

        choose(w.RxLookupEdit1, "Bia Souza");
        // myCarro follows the choice made in the lookup.
        QCOMPARE(w.myCarro->currentName(), QString("Bia Souza"));
        search(w, D1, D2);
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 2);
        // Bia's only day in the period is D2.
        QCOMPARE(column(w.CRDBGrid2, 0), QStringList({"03/03/2026"}));
        // One pair of punches: 10:00 − 08:00 = 02:00:00.
        QCOMPARE(w.Label4->text(), QString("02:00:00"));
    }

    // The period total shows whole up to 99999:59:59: right-aligned to the group box's edge,
    // growing leftwards, clear of its caption.
    void longPeriodTotalShowsWhole()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00", "12:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // The position the short total "08:00:00" takes, for comparison.
        const QRect shortTotal = w.Label4->geometry();
        // The widest total the label must show whole.
        w.Label4->setText("99999:59:59");
        w.resize(w.size() + QSize(1, 0)); // lays the total out again, as a resize does
        w.resize(w.size() - QSize(1, 0));
        const QRect total = w.Label4->geometry();
        // The label is at least as wide as the text, so nothing is cut.
        QVERIFY(total.width() >= w.Label4->fontMetrics().horizontalAdvance("99999:59:59"));
        // The label stays inside the group box.
        QVERIFY(total.right() < w.GroupBox1->width());
        // The right edge does not move. A longer total therefore grows leftwards.
        QCOMPARE(total.right(), shortTotal.right());
        // Even at full width the total stays clear of its caption.
        QVERIFY(total.left() > w.Label1->geometry().right());
        // The caption sits to the right of the search button.
        QVERIFY(w.Label1->x() > w.TSpeedButton->geometry().right());
        QCOMPARE(w.Label4->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void emptyPeriodEmptiesGridsAndKeepsTheLabels()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00", "12:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        // D2 has no punches: the grid is empty and the total stays hidden.
        search(w, D2, D2);
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 0);
        QVERIFY(w.Label4->isHidden());
        search(w, D1, D1);
        // One pair of punches: 12:00 − 08:00 = 04:00:00.
        QCOMPARE(w.Label4->text(), QString("04:00:00"));
        // First after last finds nothing. Both grids empty, but the previous total stays shown.
        search(w, D2.addDays(5), D2); // reversed: nothing
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 0);
        QCOMPARE(w.CRDBGrid2->model()->rowCount(), 0);
        QVERIFY(w.Label4->isVisible());
        QCOMPARE(w.Label4->text(), QString("04:00:00"));
    }

    void editedTimeIsStoredAndTheSheetWaits()
    {
        // The box queue also answers the reason prompt that the post asks.
        FakeMessages boxes; // answers the reason for the change
        addDay(ana, "Ana Lima", D1, {"08:00:00", "12:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // The processing time before the edit, so the update can be checked to have written it.
        const QDateTime before =
            db.scalar("SELECT dataprocessamento FROM ponto WHERE hora = '08:00:00'").toDateTime();
        typeInCell(w, 0, PunchEditModel::ColHora, "07:30");
        // The cell was committed but the row was not posted, so it stays in Edit.
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit);
        QCOMPARE(punches("hora = '07:30:00'"), 0); // not yet: posted when the row is left
        // Leaving the row posts it, and the model returns to Browse.
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Down);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Browse);
        QCOMPARE(punches("hora = '07:30:00' AND data = '2026-03-02'"), 1);
        // The punch was updated in place: Ana still has two, and no new punch was added.
        QCOMPARE(punches("codigofuncionario = " + QString::number(ana)), 2); // nothing else moved
        // The processing time was written again, not earlier than before.
        QVERIFY(
            db.scalar("SELECT dataprocessamento FROM ponto WHERE hora = '07:30:00'").toDateTime() >=
            before);
        // The day sheet and the total wait for the next search.
        QCOMPARE(column(w.CRDBGrid2, 1), QStringList({"08:00:00"}));
        QCOMPARE(w.Label4->text(), QString("04:00:00"));
        search(w, D1, D1);
        // After a new search: 12:00 − 07:30 = 04:30:00.
        QCOMPARE(w.Label4->text(), QString("04:30:00"));
    }

    // Every change asks why; giving up writes nothing, a reason too short is asked again, and
    // the history shows the change with who made it and why.
    void reasonAskedAndHistoryShown()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00", "12:00:00"});
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        choose(w.RxLookupEdit1, "Ana Lima");
        search(w, D1, D1);
        // History is enabled once a search has an employee.
        QVERIFY(w.SpeedButtonHistorico->isEnabled());
        // An empty answer to the reason prompt counts as giving up.
        boxes.reasons = {QString()}; // the user gives up
        // The editor is left open. The navigator's Post has to commit it and then ask for the
        // reason.
        typeInCell(w, 0, PunchEditModel::ColHora, "07:30", false);
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        QCOMPARE(punches("hora = '07:30:00'"), 0);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit); // still in edit
        // Two answers. "  ok  " trims to 2 characters, below the 5-character minimum, and is
        // refused. The second trims to "Chegou mais cedo" and is accepted.
        boxes.reasons = {"  ok  ", "  Chegou mais cedo "};
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        QCOMPARE(punches("hora = '07:30:00'"), 1);
        // Three prompts: the one given up and the two answered.
        QCOMPARE(boxes.textTitles, QStringList(3, "Motivo da alteração"));
        QCOMPARE(boxes.boxes.size(), 1); // "ok" is too short: said once, asked again
        QCOMPARE(boxes.boxes[0].text, QString("O motivo precisa ter de 5 a 150 caracteres."));
        // The stored reason is the trimmed text.
        QCOMPARE(db.scalar("SELECT motivo FROM ponto_registro WHERE evento = "
                           "'marcacao_alterada'")
                     .toString(),
                 QString("Chegou mais cedo"));

        bool shown = false;
        whenModalOpens<TFrmHistorico>(this, [&](TFrmHistorico* history) {
            shown = true;
            QTableWidget* grid = history->Grid;
            QCOMPARE(grid->rowCount(), 3); // the two marks as they were stored, and the change
            const auto cell = [grid](int row, int column) {
                return grid->item(row, column)->text();
            };
            // Row 2 is the change. Its before and after values show date and time.
            QCOMPARE(cell(2, TFrmHistorico::ColEvento), QString("Marcação alterada"));
            QCOMPARE(cell(2, TFrmHistorico::ColAntes), QString("02/03/2026 08:00:00"));
            QCOMPARE(cell(2, TFrmHistorico::ColDepois), QString("02/03/2026 07:30:00"));
            QCOMPARE(cell(2, TFrmHistorico::ColMotivo), QString("Chegou mais cedo"));
            // Who made the change is stored as account@host of the supervisor's connection.
            QCOMPARE(cell(2, TFrmHistorico::ColQuem), db.supervisor() + "@127.0.0.1");
        });
        QTest::mouseClick(w.SpeedButtonHistorico, Qt::LeftButton);
        QVERIFY(shown);
    }

    // The apuração of the searched employee and period, read through its window: against the
    // schedule in force, with a holiday, the reduced night hour and the hour bank.
    void apuracaoShownForTheSearch()
    {
        // The schedule: Monday to Friday, 08:00–12:00 and 13:00–17:00, so 8:00 planned per
        // workday.
        db.sql("INSERT INTO horario (codigo, descricao, seg, ter, qua, qui, sex) VALUES ('COM', "
               "'Comercial', '08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00', "
               "'08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00')");
        // Ana follows the schedule from 1 March on, which covers the whole period.
        db.sql(
            QString("INSERT INTO horario_funcionario VALUES (%1, '2026-03-01', 'COM')").arg(ana));
        // 4 March becomes a holiday, so nothing is planned for it.
        db.sql("INSERT INTO feriado VALUES ('2026-03-04', 'Feriado municipal')");
        db.sql(QString("INSERT INTO banco_horas VALUES (%1, '2026-03-02', 1)").arg(ana));
        // A −60-minute entry on 3 March takes one hour out of the bank.
        db.sql(QString("INSERT INTO banco_lancamento (codigofuncionario, data, minutos, motivo) "
                       "VALUES (%1, '2026-03-03', -60, 'Saída antecipada')")
                   .arg(ana));
        // D1 is worked past 17:00. The holiday gets one hour, 22:00–23:00, all at night.
        addDay(ana, "Ana Lima", D1, {"08:00:40", "12:00:10", "13:00:00", "18:30:00"});
        addDay(ana, "Ana Lima", D2.addDays(1), {"22:00:00", "23:00:00"});
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        // Apuração needs a search first.
        QVERIFY(!w.SpeedButtonApuracao->isEnabled());
        choose(w.RxLookupEdit1, "Ana Lima");
        search(w, D1, D2.addDays(1));
        QVERIFY(w.SpeedButtonApuracao->isEnabled());

        bool shown = false;
        whenModalOpens<TFrmApuracao>(this, [&](TFrmApuracao* apuracao) {
            shown = true;
            QTableWidget* grid = apuracao->Grid;
            QCOMPARE(grid->rowCount(), 4); // three dates and the totals
            const auto row = [grid](int row) {
                QStringList cells;
                for (int column = 0; column < TFrmApuracao::ColumnCount; ++column)
                    cells << grid->item(row, column)->text();
                return cells;
            };
            // Data, Tipo, Previsto, Trabalhado, Noturno, Not. reduzido, Trab. c/ redução,
            // Extra 50%, Extra 100%, Faltante, Banco, Ocorrências.
            QCOMPARE(row(0), QStringList({"02/03/2026 seg", "Normal", "8:00", "9:30", "", "",
                                          "9:30", "1:30", "", "", "1:30", ""}));
            // No punches on a planned day: 8:00 missing, "falta". The bank reads 1:30 − 8:00 −
            // 1:00 = −7:30.
            QCOMPARE(row(1), QStringList({"03/03/2026 ter", "Normal", "8:00", "", "", "", "", "",
                                          "", "8:00", "-7:30", "falta"}));
            // One night hour counts as 60 × 60 / 52.5 ≈ 68.57 min = 1:08:34, paid as 100% extra on
            // the holiday. The bank becomes −7:30 + 1:08:34 = −6:21:26.
            QCOMPARE(row(2), QStringList({"04/03/2026 qua", "Feriado: Feriado municipal", "",
                                          "1:00", "1:00", "1:08:34", "1:08:34", "", "1:08:34", "",
                                          "-6:21:26", ""}));
            // Totals: 8:00 + 8:00 planned, 9:30 + 1:00 worked, 9:30 + 1:08:34 = 10:38:34 with the
            // reduction.
            QCOMPARE(row(3), QStringList({"Total", "", "16:00", "10:30", "1:00", "1:08:34",
                                          "10:38:34", "1:30", "1:08:34", "8:00", "", ""}));
            // The bank balance is given as of the last day of the period.
            QCOMPARE(apuracao->LabelBanco->text(),
                     QString("Saldo do banco de horas em 04/03/2026: -6:21:26"));
        });
        QTest::mouseClick(w.SpeedButtonApuracao, Qt::LeftButton);
        QVERIFY(shown);
        // Reading the apuração raises no box.
        QVERIFY(boxes.boxes.isEmpty());
    }

    void postButtonSavesTheDate()
    {
        FakeMessages boxes; // answers the reason for the change
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        typeInCell(w, 0, PunchEditModel::ColData, "05/03/2026", false); // still typing
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        // Post commits the open editor: the date moves to 5 March and the time is kept.
        QCOMPARE(punches("data = '2026-03-05' AND hora = '08:00:00'"), 1);
        // Outside the period now, it stays in the grid until the next search or Refresh.
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 1);
        // Refresh reads the period D1 again, and the moved punch is no longer in it.
        QTest::mouseClick(w.navRefresh, Qt::LeftButton);
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 0);
    }

    void invalidValuesAreRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        // An hour past 23 and minutes past 59.
        QTest::newRow("time") << int(PunchEditModel::ColHora) << "25:99";
        // A date that does not exist.
        QTest::newRow("date") << int(PunchEditModel::ColData) << "31/02/2026";
        // Text that is no date at all.
        QTest::newRow("words") << int(PunchEditModel::ColData) << "ontem";
    }

    void invalidValuesAreRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // Enter commits the bad value, which brings the error.
        typeInCell(w, 0, column, typed);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        // The error quotes what was typed.
        QVERIFY(boxes.boxes[0].text.contains(typed));
        // The row stays in edit so the user can correct it.
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit);
        QTest::mouseClick(w.navCancel, Qt::LeftButton);
        // Cancel leaves the stored punch as it was.
        QCOMPARE(punches("data = '2026-03-02' AND hora = '08:00:00'"), 1);
    }

    // The punch belongs to the employee of the search, with the name and password stored
    // for that code (not the lookup edit's text), and is read back with its key.
    void insertedPunchBelongsToTheSearchedEmployee()
    {
        FakeMessages boxes; // answers the reason for the change
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // The lookup's text is changed after the search. The new punch must still belong to the
        // searched employee, Ana.
        w.RxLookupEdit1->setEditText("Outro Nome");
        w.CRDBGrid1->setFocus();
        // Insert adds a new row and puts the model in Insert.
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Insert);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Insert);
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 2);
        // The new row's index, wherever the model placed it.
        const int at = w.tbponto->currentRow();
        typeInCell(w, at, PunchEditModel::ColData, "02/03/2026");
        typeInCell(w, at, PunchEditModel::ColHora, "12:05:00");
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        // The stored row takes code, name and password "A1" from Ana's record, with c = 1 and no
        // photo.
        QCOMPARE(punches("hora = '12:05:00' AND data = '2026-03-02' AND codigofuncionario = " +
                         QString::number(ana) +
                         " AND nomefuncionario = 'Ana Lima' AND senha = 'A1' AND c = 1 AND "
                         "foto IS NULL"),
                 1);
        const PunchRow& stored = w.tbponto->row(w.tbponto->currentRow());
        // The row in the grid carries the id given by the database, so later edits or deletions
        // find it.
        QCOMPARE(stored.id, db.scalar("SELECT id FROM ponto WHERE hora = '12:05:00'").toInt());
        QVERIFY(stored.dataprocessamento.isValid());
        // The code column shows Ana's code, not the lookup text.
        QCOMPARE(w.CRDBGrid1->model()
                     ->index(w.tbponto->currentRow(), PunchEditModel::ColCodigo)
                     .data()
                     .toString(),
                 QString::number(ana));
        // It is the employee's punch: the next search finds it.
        search(w, D1, D1);
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 2);
    }

    void untouchedNewRowsAreDropped()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00", "09:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        w.CRDBGrid1->setFocus();
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Down); // past the last row: a new one
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 3);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Insert);
        // Moving off a new row that was never edited drops it without writing.
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Up);
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 2);
        QCOMPARE(w.CRDBGrid1->currentIndex().row(), 1);
        // Only the two punches added at the start are in the table.
        QCOMPARE(punches(), 2);
    }

    void deletionAsksAndDeletesByKey_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
        // No answer is queued, so the question's default button decides, and nothing is deleted.
        QTest::newRow("default is no") << int(QMessageBox::NoButton) << false;
    }

    void deletionAsksAndDeletesByKey()
    {
        QFETCH(int, answer);
        // Two punches with the same employee, date and time. Only the id tells them apart, so
        // deletion must go by key.
        const int first = db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        const int second = db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        FakeMessages boxes;
        if (answer != QMessageBox::NoButton)
            boxes.answers << QMessageBox::StandardButton(answer);
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // The last row is current after a search, here the second punch.
        QCOMPARE(w.tbponto->row(w.tbponto->currentRow()).id, second); // the last row
        w.ExcluirRegistro1->trigger();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QString("Deseja excluir este registro?"));
        QCOMPARE(boxes.boxes[0].title, QString("Exclusão"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Question);
        QCOMPARE(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(boxes.boxes[0].defaultButton, QMessageBox::No);
        // The question has no parent widget.
        QCOMPARE(boxes.boxes[0].parent, nullptr);
        QFETCH(bool, deleted);
        QCOMPARE(punches("id = " + QString::number(second)), deleted ? 0 : 1);
        QCOMPARE(punches("id = " + QString::number(first)), 1);
        // The grid loses the row only when it was deleted.
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), deleted ? 1 : 2);
        // The day sheet waits for the next search.
        QCOMPARE(w.CRDBGrid2->model()->rowCount(), 1);
    }

    void ctrlDeleteAsksTheGridsQuestion()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00", "09:00:00"});
        FakeMessages boxes;
        // Answers for the two questions in order: Cancel, then Ok.
        boxes.answers << QMessageBox::Cancel << QMessageBox::Ok;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        w.CRDBGrid1->setFocus();
        // Ctrl+Delete asks the grid's question. Cancel keeps both punches.
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(punches(), 2);
        // Ctrl+Shift+Delete asks too, and Ok deletes.
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(punches(), 1);
        QCOMPARE(boxes.boxes.size(), 2);
        // The grid's question is in English with Ok and Cancel, unlike the window's own Portuguese
        // Yes/No question.
        QCOMPARE(boxes.boxes[0].text, QString("Delete record?"));
        QCOMPARE(boxes.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(punches("hora = '08:00:00'"), 1); // the current, last row went
    }

    void deletionBeforeASearchDeletesNothing()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        FakeMessages boxes;
        boxes.answers << QMessageBox::Yes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        // Deleting before any search.
        w.ExcluirRegistro1->trigger();
        // The question is answered Yes, then an error containing "fechado" follows.
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[1].icon, QMessageBox::Critical);
        QVERIFY(boxes.boxes[1].text.contains("fechado"));
        // Nothing was deleted.
        QCOMPARE(punches(), 1);
    }

    // Through the window, as a user's keys and clicks arrive.

    // Esc cancels what is being typed into a cell, then the row's edit, as the navigator's
    // Cancel does; the window closes only by its "X" and its frame.
    void escapeCancelsTheEditStepByStep()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        search(w, D1, D1);
        w.CRDBGrid1->setFocus();
        w.CRDBGrid1->setCurrentIndex(w.tbponto->index(0, PunchEditModel::ColHora));
        typeThrough(w.CRDBGrid1, "07:30"); // the first key opens the cell editor
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit);
        QVERIFY(QApplication::focusWidget()->parent() == w.CRDBGrid1->viewport());
        // The first Esc closes the cell editor and drops the typed text. The row is still in Edit.
        keyThrough(&w, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w.CRDBGrid1);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit);
        QCOMPARE(column(w.CRDBGrid1, PunchEditModel::ColHora), QStringList{"08:00:00"});
        // The second Esc cancels the row's edit, as the navigator's Cancel does.
        keyThrough(&w, Qt::Key_Escape);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Browse);
        // A third Esc with nothing to cancel leaves the window open.
        keyThrough(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(punches("hora = '08:00:00'"), 1);
    }

    void escapeElsewhereDoesNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("first date") << "DTI";
        QTest::newRow("last date") << "DTF";
        QTest::newRow("lookup edit") << "RxLookupEdit1";
    }

    void escapeElsewhereDoesNothing()
    {
        QFETCH(QString, focus);
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The widget is found by its object name, so these object names must match the data rows.
        w.findChild<QWidget*>(focus)->setFocus();
        keyThrough(&w, Qt::Key_Escape);
        // Return does not close the window either.
        keyThrough(&w, Qt::Key_Return);
        QVERIFY(w.isVisible());
    }

    // Tab leaves a date picker at once, in the window's tab order; the arrows move between
    // day, month and year.
    void tabLeavesADatePickerInOneStep()
    {
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.DTI->hasFocus());
        const QDate today = w.DTI->date();
        // From the day section, Right moves to the month.
        keyThrough(&w, Qt::Key_Right);
        QCOMPARE(w.DTI->currentSection(), QDateTimeEdit::MonthSection);
        keyThrough(&w, Qt::Key_Right);
        QCOMPARE(w.DTI->currentSection(), QDateTimeEdit::YearSection);
        keyThrough(&w, Qt::Key_Up);
        // Up in the year section adds one year.
        QCOMPARE(w.DTI->date(), today.addYears(1));
        keyThrough(&w, Qt::Key_Left);
        QCOMPARE(w.DTI->currentSection(), QDateTimeEdit::MonthSection);
        // One Tab leaves the date picker from the month section, without walking the remaining
        // sections.
        keyThrough(&w, Qt::Key_Tab);
        QVERIFY(w.DTF->hasFocus());
        keyThrough(&w, Qt::Key_Tab);
        QVERIFY(w.RxLookupEdit1->hasFocus());
        // Backtab returns to the previous date picker.
        keyThrough(&w, Qt::Key_Backtab);
        QVERIFY(w.DTF->hasFocus());
    }

    // Whatever happens to untouched new rows, the highlighted row, the grid's current row
    // and the row the deletion acts on are one row.
    void clickBelowAnUntouchedNewRow_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        // Selecting with the left button, then deleting through the action.
        QTest::newRow("left click, then Excluir Registro") << Qt::LeftButton;
        // The right button selects the row and opens the context menu.
        QTest::newRow("right click on it opens the menu") << Qt::RightButton;
    }

    void clickBelowAnUntouchedNewRow()
    {
        QFETCH(Qt::MouseButton, button);
        QList<int> ids;
        // Four punches in time order. ids[2] is the 13:00 punch.
        for (const char* hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
            ids << db.addPunch(ana, "Ana Lima", D1, hora);
        FakeMessages boxes;
        boxes.answers << QMessageBox::Yes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        search(w, D1, D1);
        QTableView* grid = w.CRDBGrid1;
        // Centre of a row's time cell, used as the click point.
        const auto cellCentre = [&](int row) {
            return grid->visualRect(w.tbponto->index(row, PunchEditModel::ColHora)).center();
        };
        clickThrough(grid->viewport(), Qt::LeftButton, cellCentre(1));
        keyThrough(grid, Qt::Key_Insert); // an untouched new row at 1, the punches move down
        QCOMPARE(w.tbponto->state(), PunchEditModel::Insert);
        QCOMPARE(grid->model()->rowCount(), 5);

        // The click lands on view row 3. Once the untouched new row is dropped, that punch is
        // model row 2.
        clickThrough(grid->viewport(), button, cellCentre(3)); // the 13:00 punch
        QCOMPARE(grid->model()->rowCount(), 4);                // the new row went
        const int current = w.tbponto->currentRow();
        // The current row is the 13:00 punch, not the punch that moved into row 3.
        QCOMPARE(w.tbponto->row(current).id, ids[2]);
        QCOMPARE(grid->currentIndex().row(), current);
        const QModelIndexList highlighted = grid->selectionModel()->selectedIndexes();
        // A single highlighted cell, on the current row.
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.front().row(), current);

        if (button == Qt::RightButton) {
            // The menu opens asynchronously, so the check waits for it.
            QTRY_VERIFY(w.popmenu1->isVisible());
            clickThrough(w.popmenu1, Qt::LeftButton,
                         w.popmenu1->actionGeometry(w.ExcluirRegistro1).center());
        } else {
            w.ExcluirRegistro1->trigger();
        }
        QCOMPARE(boxes.boxes.size(), 1);
        // The 13:00 punch was deleted and the other three remain.
        QCOMPARE(punches("id = " + QString::number(ids[2])), 0);
        QCOMPARE(punches(), 3);
    }

    // Closing the window and a new search leave the row: an edit in progress is saved first.
    void editInProgressIsSavedWhenLeaving_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<bool>("confirmed"); // Enter pressed in the cell, or still typing
        // Three ways of leaving times two typing states: six rows.
        for (const char* leaving : {"X", "frame", "Pesquisa"})
            for (bool confirmed : {true, false})
                QTest::addRow("%s, %s", leaving, confirmed ? "confirmed" : "still typing")
                    << leaving << confirmed;
    }

    void editInProgressIsSavedWhenLeaving()
    {
        QFETCH(QString, leaving);
        QFETCH(bool, confirmed);
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        typeInCell(w, 0, PunchEditModel::ColHora, "07:30", confirmed);
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit);
        // Panel5 is clicked as the window's "X". "frame" closes the window directly. "Pesquisa"
        // clicks the search button.
        if (leaving == "X")
            clickThrough(w.Panel5);
        else if (leaving == "frame")
            w.close();
        else
            clickThrough(w.TSpeedButton);
        // Saving on the way out raises no box.
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(punches("hora = '07:30:00'"), 1);
        // Only a search keeps the window open.
        QCOMPARE(w.isVisible(), leaving == "Pesquisa");
        if (leaving == "Pesquisa")
            QCOMPARE(w.Label4->text(), QString("00:00:00"));
    }

    // A post that fails keeps the window open with the row in edit; Esc then lets it close
    // without saving.
    void failedPostKeepsTheWindow()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        typeInCell(w, 0, PunchEditModel::ColHora, "07:30");
        // With the table renamed, the post cannot reach it and fails.
        db.sql("RENAME TABLE ponto TO ponto_x");
        clickThrough(w.Panel5);
        // The table gets its name back before the checks. The final count needs it.
        db.sql("RENAME TABLE ponto_x TO ponto");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(w.isVisible());
        QCOMPARE(w.tbponto->state(), PunchEditModel::Edit);
        // Esc cancels the failed edit. After that the X closes without trying to save.
        keyThrough(w.CRDBGrid1, Qt::Key_Escape);
        clickThrough(w.Panel5);
        QVERIFY(!w.isVisible());
        QCOMPARE(punches("hora = '08:00:00'"), 1);
    }

    // Another workstation changed or deleted the punch after this window read it: nothing is
    // overwritten or reported as done; the user is told and the rows are read again.
    void changesElsewhereAreNotOverwritten_data()
    {
        QTest::addColumn<QString>("elsewhere"); // %1 is the punch's id
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("gridAfter");
        // %1 is filled with the punch's id below.
        const QString change = "UPDATE ponto SET hora = '09:00:00' WHERE id = %1";
        const QString removal = "DELETE FROM ponto WHERE id = %1";
        // The row is read again, showing the time set elsewhere.
        QTest::newRow("changed, then edited") << change << "edit" << QStringList{"09:00:00"};
        // Read again, the punch is gone.
        QTest::newRow("deleted, then edited") << removal << "edit" << QStringList{};
        QTest::newRow("changed, then deleted") << change << "delete" << QStringList{"09:00:00"};
        QTest::newRow("deleted, then deleted") << removal << "delete" << QStringList{};
    }

    void changesElsewhereAreNotOverwritten()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, action);
        const int id = db.addPunch(ana, "Ana Lima", D1, "08:00:00");
        FakeMessages boxes;
        boxes.answers << QMessageBox::Yes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // The change elsewhere happens after the window has read the row.
        db.sql(elsewhere.arg(id));
        // The grid still shows the value it read, 08:00. The last line checks this.
        const QStringList stored = column(w.CRDBGrid1, PunchEditModel::ColHora);
        if (action == "edit") {
            typeInCell(w, 0, PunchEditModel::ColHora, "07:30");
            QTest::mouseClick(w.navPost, Qt::LeftButton);
        } else {
            w.ExcluirRegistro1->trigger();
        }
        const QList<MessageSink::Box> told =
            action == "edit" ? boxes.boxes : boxes.boxes.mid(1); // after the question
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].text.contains("alterada ou excluída em outra estação"),
                 qPrintable(told[0].text));
        QCOMPARE(told[0].icon, QMessageBox::Warning);
        // The edit did not overwrite the other change.
        QCOMPARE(punches("hora = '07:30:00'"), 0);
        // After the warning the grid shows what the table now holds.
        QTEST(column(w.CRDBGrid1, PunchEditModel::ColHora), "gridAfter");
        // The row is back in Browse, with no edit left open.
        QCOMPARE(w.tbponto->state(), PunchEditModel::Browse);
        QCOMPARE(stored, QStringList{"08:00:00"});
    }

    // Retyping the same value, and editing one punch twice, are no changes elsewhere.
    void ownEditsAreNoFalseAlarm()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        // An old processing time, so any write becomes visible.
        db.sql("UPDATE ponto SET dataprocessamento = '2026-01-01 10:00:00'");
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, D1, D1);
        // "8:00" is the stored 08:00:00 again. Posting writes nothing.
        typeInCell(w, 0, PunchEditModel::ColHora, "8:00");
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        QCOMPARE(db.scalar("SELECT dataprocessamento FROM ponto").toDateTime(),
                 QDateTime(QDate(2026, 1, 1), QTime(10, 0))); // nothing was written
        // Two posts on the same punch. The second must not take the first for a change made
        // elsewhere.
        typeInCell(w, 0, PunchEditModel::ColHora, "07:30");
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        typeInCell(w, 0, PunchEditModel::ColHora, "07:45");
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        // A third post changes the date of the already-edited punch.
        typeInCell(w, 0, PunchEditModel::ColData, "03/03/2026");
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        // All three changes are stored: 07:45 on 3 March.
        QCOMPARE(punches("hora = '07:45:00' AND data = '2026-03-03'"), 1);
    }

    // Before any search there is no employee to store a new punch for: the user is told why,
    // and Ctrl+Delete asks nothing.
    void beforeASearchNoRowIsInsertedOrDeleted()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:00"});
        FakeMessages boxes;
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        w.CRDBGrid1->setFocus();
        // Ctrl+Delete before a search asks nothing.
        keyThrough(w.CRDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(boxes.boxes.isEmpty());
        // Insert before a search is refused, with a warning to search first.
        keyThrough(w.CRDBGrid1, Qt::Key_Insert);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(boxes.boxes[0].text.contains("Pesquise o funcionário"));
        // No row was added.
        QCOMPARE(w.CRDBGrid1->model()->rowCount(), 0);
        search(w, D2, D2); // a search without punches: the grid is empty but open
        // The empty grid after a search has nothing to delete, so no second box appears.
        keyThrough(w.CRDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(punches(), 1);
    }

    // A punch inserted here for today counts toward the terminal's four a day.
    void insertedPunchCountsTowardTheDayLimit()
    {
        FakeMessages boxes; // answers the reason for the change
        const QDate today = QDate::currentDate();
        // Three punches today, one below the limit of four that the list below reaches.
        addDay(ana, "Ana Lima", today, {"08:00:00", "12:00:00", "13:00:00"});
        // Gives the punches Ana's password "A1", which RecordPunch is called with.
        db.sql("UPDATE ponto SET senha = 'A1'");
        TFrmAlteracaoPonto w(*DM);
        w.show();
        search(w, today, today);
        w.CRDBGrid1->setFocus();
        QTest::keyClick(w.CRDBGrid1, Qt::Key_Insert);
        const int at = w.tbponto->currentRow();
        // Today's date is typed in the grid's short-date format.
        typeInCell(w, at, PunchEditModel::ColData, Formats::shortDate(today));
        typeInCell(w, at, PunchEditModel::ColHora, "17:00");
        QTest::mouseClick(w.navPost, Qt::LeftButton);
        PunchList list(*DM);
        // The inserted punch makes four for today. A fifth through the recorder is refused with
        // prDayLimit.
        QCOMPARE(RecordPunch(list, "A1"), prDayLimit);
        QCOMPARE(list.count(), 4);
    }

    // The spreadsheet file holds the day sheet of the window's last search, as it was read
    // back: not what the shared work table or the punches hold by the time it is written.
    void spreadsheetOfTheLastSearch()
    {
        addDay(ana, "Ana Lima", D1, {"08:00:40", "12:00:10", "13:00:00", "17:00:50"});
        addDay(ana, "Ana Lima", D2, {"08:00:00"});
        FakeMessages boxes;
        QTemporaryDir dir;
        // Answers the save dialog with a path in the temporary directory.
        boxes.savePath = dir.filePath("ana.csv");
        TFrmAlteracaoPonto w(*DM);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Export needs a search with punches.
        QVERIFY(!w.SpeedButtonPlanilha->isEnabled());
        search(w, D1, D2);
        QVERIFY(w.SpeedButtonPlanilha->isEnabled());
        // Another workstation builds its own day sheet, and a punch changes.
        db.sql("TRUNCATE TABLE pontocontadortemp");
        db.sql("INSERT INTO pontocontadortemp (codigofuncionario, nomefuncionario, data, hora, "
               "totalhoras) VALUES (99, 'Outro', '2026-03-02', '07:00:00', '01:00:00')");
        db.sql("UPDATE ponto SET hora = '09:00:00' WHERE data = '2026-03-03'");

        clickThrough(w.SpeedButtonPlanilha);
        QVERIFY(w.isVisible());
        // The save dialog was asked once, with this caption.
        QCOMPARE(boxes.fileCaptions, QStringList{"Exportar planilha"});
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QFile file(boxes.savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString code = QString::number(ana);
        // Decimal hours use a comma and two places: 07:59:00 = 7 + 59/60 ≈ 7,98. The D2 row still
        // shows the 08:00:00 punch that was read, with zero total and "ímpar".
        QCOMPARE(file.readAll(),
                 "\xEF\xBB\xBF" +
                     ("Código;Nome do Funcionário;Data;Chegada Manhã;Saída Almoço;Retorno Almoço;"
                      "Saída Tarde;Total de Horas;Total em Horas Decimais;Tipo do Dia;Previsto;"
                      "Trabalhado;Noturno;Noturno Reduzido;Trabalhado com Redução;Extra 50%;"
                      "Extra 100%;Faltante;Saldo do Banco;Ocorrências\r\n" +
                      code +
                      ";Ana Lima;02/03/2026;08:00:40;12:00:10;13:00:00;17:00:50;07:59:00;7,98;"
                      "descanso;0:00:00;8:00:00;0:00:00;0:00:00;8:00:00;0:00:00;8:00:00;0:00:00;;"
                      "\r\n" +
                      code +
                      ";Ana Lima;03/03/2026;08:00:00;;;;00:00:00;0,00;descanso;0:00:00;0:00:00;"
                      "0:00:00;0:00:00;0:00:00;0:00:00;0:00:00;0:00:00;;ímpar\r\n" +
                      code +
                      ";Ana Lima;Total;;;;;07:59:00;7,98;;0:00:00;8:00:00;0:00:00;0:00:00;8:00:00;"
                      "0:00:00;8:00:00;0:00:00;;\r\n")
                         .toUtf8());

        // A day without punches disables export again.
        search(w, D2.addDays(1), D2.addDays(1)); // no punches: nothing to export
        QVERIFY(!w.SpeedButtonPlanilha->isEnabled());
    }

    void typingWithTheListOpenMovesToTheName()
    {
        TFrmAlteracaoPonto w(*DM);
        w.show();
        w.RxLookupEdit1->showPopup();
        // With the list open, typing "b" moves the current item to the first name starting with
        // it.
        QTest::keyClicks(w.RxLookupEdit1->view(), "b");
        QCOMPARE(w.RxLookupEdit1->view()->currentIndex().data().toString(), QString("Bia Souza"));
        // Return picks the current item and updates myCarro.
        QTest::keyClick(w.RxLookupEdit1->view(), Qt::Key_Return);
        QCOMPARE(w.myCarro->currentName(), QString("Bia Souza"));
        QCOMPARE(w.RxLookupEdit1->currentText(), QString("Bia Souza"));
        // Typing with the list closed changes the text only.
        QTest::keyClicks(w.RxLookupEdit1->lineEdit(), " e outra");
        QCOMPARE(w.myCarro->currentName(), QString("Bia Souza"));
    }

    void employeeListKeepsTheChoiceOnRereading()
    {
        TFrmAlteracaoPonto w(*DM);
        w.show();
        choose(w.RxLookupEdit1, "Bia Souza");
        db.addEmployee("Aline Nova", "N1"); // comes before Bia by name
        // Emitting the timer's timeout directly rereads the list without waiting a minute.
        QMetaObject::invokeMethod(w.myCarro->refreshTimer(), "timeout");
        // Aline joins the two active names.
        QCOMPARE(w.RxLookupEdit1->count(), 3);
        // The choice stays on Bia although her row moved down.
        QCOMPARE(w.myCarro->currentName(), QString("Bia Souza"));
        QCOMPARE(w.RxLookupEdit1->currentText(), QString("Bia Souza"));
        // The list is reread every 60000 ms, once a minute.
        QCOMPARE(w.myCarro->refreshTimer()->interval(), 60000);
    }
};

PONTO_TEST_MAIN(TestCorrection)
#include "tst_correction.moc"
