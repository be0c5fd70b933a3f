// The registry's windows for schedules, an employee's schedule history and hour bank, and the
// holidays, driven as a supervisor drives them, against the real server: what the tables then
// hold, what is refused with which box, and the journal's rows of every change.
#include "db/UDm.h"
#include "registry/UCadastro.h"
#include "registry/UFeriados.h"
#include "registry/UHorarioBanco.h"
#include "registry/UHorarios.h"
#include "tests/TestSupport.h"
#include "timesheet/Holidays.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// The rows of a table as text, one "a|b|c" a row, in key order.
const char* const ScheduleRows =
    "SELECT CONCAT_WS('|', codigo, descricao, IFNULL(seg, '-'), IFNULL(ter, '-'), "
    "IFNULL(qua, '-'), IFNULL(qui, '-'), IFNULL(sex, '-'), IFNULL(sab, '-'), IFNULL(dom, '-')) "
    "FROM horario ORDER BY codigo";

// Clicks the field, selects all of its text and deletes it before typing, so the new text replaces
// the old; typing "" only empties the field, which is how a weekday is made a rest day below.
void typeInto(QLineEdit* edit, const QString& text)
{
    clickThrough(edit);
    edit->selectAll(); // what was there is typed over
    keyThrough(edit, Qt::Key_Delete);
    typeThrough(edit, text);
}

void choose(QComboBox* combo, const QString& text)
{
    // MatchStartsWith lets a bare code such as "COM" find an item that begins with it; the first
    // matching item is chosen.
    const int item = combo->findText(text, Qt::MatchStartsWith);
    // On a miss, QVERIFY2 records the failure and returns from this helper only; the caller
    // carries on.
    QVERIFY2(item >= 0, qPrintable(text));
    combo->setCurrentIndex(item);
}

// Clicks the grid's row holding the text in its first column.
void clickRow(QTableWidget* grid, const QString& first)
{
    // findItems compares the text against items in every column, not only the first, and the first
    // item it returns is the one clicked.
    const QList<QTableWidgetItem*> found = grid->findItems(first, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(first));
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport at the
    // centre of that cell, which selects its row.
    clickThrough(grid->viewport(), Qt::LeftButton, grid->visualItemRect(found[0]).center());
}

} // namespace

// Drives the registry windows through the global DM, which is connected with the supervisor's
// settings; every test starts from emptied tables, and the journal is read from ponto_registro
// through the admin connection.
class TestSchedules : public QObject
{
    Q_OBJECT

    TestDatabase db{"schedules"};

    QStringList rows(const QString& statement)
    {
        // Runs on the admin connection, so the checks can read tables whatever the supervisor's
        // rights. A bad statement calls qFatal, which ends the whole run. Only the first column of
        // each row is kept.
        QSqlQuery q(db.admin());
        if (!q.exec(statement))
            qFatal("%s", qPrintable(q.lastError().text()));
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }

    // The highest journal seq at the last markJournal; init sets it back to 0, so a test that
    // never marks sees every event from the start.
    qint64 m_journaled = 0;

    // From here on the journal's events are the test's: what the set-up wrote is left out.
    void markJournal()
    {
        // IFNULL turns an empty journal's NULL maximum into 0.
        m_journaled = db.scalar("SELECT IFNULL(MAX(seq), 0) FROM ponto_registro").toLongLong();
    }

    // The journal's events since the mark, in order.
    QStringList journal(const QString& where = "1")
    {
        // The where text is pasted into the SQL as it is; the default "1" keeps every row.
        // Ordering by seq lists the events in the order they were written.
        return rows(QStringLiteral("SELECT evento FROM ponto_registro WHERE seq > %1 AND (%2) "
                                   "ORDER BY seq")
                        .arg(m_journaled)
                        .arg(where));
    }

    // The commercial schedule through the window, the way the tests below start.
    void defineCommercial(TFrmHorarios& window)
    {
        // Code COM, the same two pairs from Monday to Friday (edtDias 0 to 4), Saturday (5)
        // mornings only, and Sunday (6) left empty.
        clickThrough(window.btnNovo);
        typeInto(window.edtCodigo, "COM");
        typeInto(window.edtDescricao, "Comercial");
        for (int day = 0; day < 5; ++day)
            typeInto(window.edtDias[day], "08:00-12:00,13:00-17:48");
        typeInto(window.edtDias[5], "08:00-12:00");
        clickThrough(window.btnSalvar);
    }

private slots:
    void initTestCase()
    {
        // The windows get this module by reference, and cleanupTestCase deletes it, so it must
        // outlive every window created in the tests.
        DM = new TDM;
        startDataModule(*DM, db.supervisorSettings()); // the registry writes as a supervisor
    }
    void cleanupTestCase() { delete DM; }
    void init()
    {
        // Each test sees only its own rows, and with the mark back at 0 journal() returns every
        // event the test causes.
        db.emptyTables();
        m_journaled = 0;
    }

    // A schedule defined, changed and removed: the table and the journal follow the window.
    void definingASchedule()
    {
        // Collects the boxes the windows show; a question takes the next queued answer, and with
        // none queued the tests rely on the box's default button.
        FakeMessages boxes;
        TFrmHorarios window(*DM);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        defineCommercial(window);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        // Sunday was never typed into, so it is stored as NULL, and the IFNULL in ScheduleRows
        // shows it as "-".
        QCOMPARE(rows(ScheduleRows),
                 QStringList{"COM|Comercial|08:00-12:00,13:00-17:48|08:00-12:00,13:00-17:48|"
                             "08:00-12:00,13:00-17:48|08:00-12:00,13:00-17:48|"
                             "08:00-12:00,13:00-17:48|08:00-12:00|-"});
        QCOMPARE(window.gridHorarios->rowCount(), 1);
        // The grid's columns run code, description, then Monday to Sunday from column 2, so column
        // 2 is Monday with its pairs on separate lines, and column 8 is the empty Sunday shown as
        // "descanso".
        QCOMPARE(window.gridHorarios->item(0, 2)->text(), QString("08:00-12:00\n13:00-17:48"));
        QCOMPARE(window.gridHorarios->item(0, 8)->text(), QString("descanso"));
        QCOMPARE(window.currentCode(), QString("COM"));
        QVERIFY(window.edtCodigo->isReadOnly()); // histories name a schedule by its code

        // Saturday becomes a rest day, blanks typed around the pairs do no harm.
        typeInto(window.edtDescricao, "Comercial 44h");
        // The blanks around the comma and the pairs are stripped: Friday is stored as
        // "08:00-12:00,13:00-16:48", with no spaces.
        typeInto(window.edtDias[4], " 08:00-12:00 , 13:00-16:48");
        // Emptying Saturday stores NULL, which the check below reads back as "-".
        typeInto(window.edtDias[5], "");
        clickThrough(window.btnSalvar);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QCOMPARE(db.scalar("SELECT CONCAT_WS('|', descricao, sex, IFNULL(sab, '-')) FROM horario")
                     .toString(),
                 QString("Comercial 44h|08:00-12:00,13:00-16:48|-"));

        // The only answer queued, for the deletion's question; the checks below also require No to
        // be that box's default button.
        boxes.answers << QMessageBox::Yes;
        clickThrough(window.btnExcluir);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Question);
        QCOMPARE(boxes.boxes[0].defaultButton, QMessageBox::No);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM horario").toInt(), 0);
        QCOMPARE(window.gridHorarios->rowCount(), 0);
        // One event for each save and one for the deletion, in the order they happened.
        QCOMPARE(journal(),
                 QStringList({"horario_incluido", "horario_alterado", "horario_excluido"}));
        // The change's "depois" JSON carries the new Friday value under the key "sex".
        QCOMPARE(db.scalar("SELECT JSON_VALUE(depois, '$.sex') FROM ponto_registro WHERE "
                           "evento = 'horario_alterado'")
                     .toString(),
                 QString("08:00-12:00,13:00-16:48"));
    }

    // What the window refuses before the server sees it: a box that names the weekday, or
    // says the code is taken, and the table as it was.
    void refusedSchedules_data()
    {
        QTest::addColumn<QString>("code");
        // The index runs Monday 0 to Sunday 6, as the expected messages show: 2 is Wednesday, 4 is
        // Friday, 6 is Sunday.
        QTest::addColumn<int>("day"); // the weekday given the text; -1 for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // a part of the box's text
        QTest::newRow("exit before entry") << "NOVO" << 2 << "13:00-12:00"
                                           << "Quarta-feira: horário \"13:00-12:00\" inválido";
        QTest::newRow("not a time") << "NOVO" << 0 << "08:00-12:00,13h-17h"
                                    << "Segunda-feira: horário \"08:00-12:00,13h-17h\" inválido: "
                                       "use HH:MM-HH:MM";
        QTest::newRow("hour 24") << "NOVO" << 6 << "20:00-24:00"
                                 << "Domingo: horário \"20:00-24:00\" inválido: as horas vão de "
                                    "00:00 a 23:59.";
        QTest::newRow("pairs overlapping")
            << "NOVO" << 4 << "08:00-12:00,11:00-13:00"
            << "Sexta-feira: horário \"08:00-12:00,11:00-13:00\" inválido: o segundo par "
               "começa às 11:00";
        QTest::newRow("three pairs") << "NOVO" << 1 << "08:00-09:00,10:00-11:00,12:00-13:00"
                                     << "Terça-feira: horário \"08:00-09:00,10:00-11:00,"
                                        "12:00-13:00\" inválido: no máximo dois pares";
        // A code made only of blanks counts as no code at all, so the code is trimmed before it is
        // checked.
        QTest::newRow("no code") << "  " << -1 << ""
                                 << "Informe o código do horário.";
        // The server compares codes without case: a new "com" would have replaced "COM".
        QTest::newRow("code taken") << "com" << -1 << ""
                                    << "Já existe um horário com o código com";
    }

    void refusedSchedules()
    {
        QFETCH(QString, code);
        QFETCH(int, day);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FakeMessages boxes;
        TFrmHorarios window(*DM);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        defineCommercial(window);
        // Both are taken after the commercial schedule is saved, so only the refused save is
        // compared against them.
        const QStringList before = rows(ScheduleRows);
        const int journaled = journal().size();
        clickThrough(window.btnNovo);
        typeInto(window.edtCodigo, code);
        typeInto(window.edtDescricao, "Outro");
        if (day >= 0)
            typeInto(window.edtDias[day], text);
        clickThrough(window.btnSalvar);
        // Exactly one box: defineCommercial raised none, so this warning belongs to the refused
        // save.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QVERIFY2(boxes.boxes[0].text.contains(message), qPrintable(boxes.boxes[0].text));
        QCOMPARE(rows(ScheduleRows), before);
        QCOMPARE(journal().size(), journaled);
        QCOMPARE(window.edtCodigo->text(), code); // the form stays as typed
    }

    // From the registry, as a supervisor: the schedule chosen for the employee from a date
    // (then replaced on that date), the bank turned on, a negative movement entered; a
    // movement on a date the bank is off and hours that are no hours are refused.
    void employeeScheduleAndBank()
    {
        // The name carries markup; the label below must be PlainText, so the tags show as typed
        // and are not rendered.
        const int ana = db.addEmployee("Ana <b>Lima</b>", "A1");
        db.sql("INSERT INTO horario (codigo, descricao, seg) VALUES ('COM', 'Comercial', "
               "'08:00-12:00,13:00-17:48'), ('MEIO', 'Meio período', '08:00-12:00')");
        // The schedules inserted above happen before the mark, so journal() leaves out any events
        // they wrote.
        markJournal();
        FakeMessages boxes;
        TFrmCadastro registry(*DM);
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        QCOMPARE(registry.currentCode(), ana);
        bool opened = false;
        // The modal window blocks inside the click on registry.btnHorarioBanco, so all the work
        // with it happens in this callback. The opened flag proves the callback ran.
        whenModalOpens<TFrmHorarioBanco>(this, [&](TFrmHorarioBanco* window) {
            opened = true;
            QCOMPARE(window->lblFuncionario->textFormat(), Qt::PlainText);
            QCOMPARE(window->lblFuncionario->text(), QString("Funcionário: Ana <b>Lima</b>"));

            // Both assignments use the same date, so the second one asks before replacing COM with
            // MEIO; its Yes is queued just before it.
            window->dtHorario->setDate(QDate(2026, 3, 2));
            choose(window->cbHorario, "COM");
            clickThrough(window->btnAtribuir);
            boxes.answers << QMessageBox::Yes; // the question before replacing
            choose(window->cbHorario, "MEIO");
            clickThrough(window->btnAtribuir);
            QCOMPARE(boxes.boxes.size(), 1);
            QVERIFY(boxes.boxes[0].text.contains("Já há o horário COM a partir de 02/03/2026"));
            QCOMPARE(window->gridHorarios->rowCount(), 1);
            // Still one row after the replacement: the schedule from 2 March was replaced, not
            // added to.
            QCOMPARE(window->gridHorarios->item(0, 1)->text(), QString("MEIO – Meio período"));

            window->dtBanco->setDate(QDate(2026, 3, 1));
            choose(window->cbSituacao, "Ativo");
            clickThrough(window->btnSituacao);
            QCOMPARE(window->gridBanco->rowCount(), 1);

            window->dtLancamento->setDate(QDate(2026, 3, 10));
            // "-1:30" is one hour and thirty minutes taken away, stored as -90 minutes (checked
            // after the window closes); the field is emptied after a movement is entered.
            typeInto(window->edtHoras, "-1:30");
            typeInto(window->edtMotivo, "Saida antecipada");
            clickThrough(window->btnLancar);
            // Still only the replacement question: a movement that is accepted shows no box.
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(window->gridLancamentos->rowCount(), 1);
            QCOMPARE(window->gridLancamentos->item(0, 1)->text(), QString("-1:30"));
            QVERIFY(window->edtHoras->text().isEmpty());

            // Refused: the day before the bank was turned on, then hours that are no hours.
            window->dtLancamento->setDate(QDate(2026, 2, 28));
            typeInto(window->edtHoras, "2:00");
            typeInto(window->edtMotivo, "Hora extra");
            clickThrough(window->btnLancar);
            QCOMPARE(boxes.boxes.size(), 2);
            QCOMPARE(boxes.boxes[1].icon, QMessageBox::Warning);
            QCOMPARE(boxes.boxes[1].text,
                     QString("O banco de horas do funcionário está desativado em 28/02/2026: "
                             "lançamentos só são aceitos em datas com o banco ativo."));
            window->dtLancamento->setDate(QDate(2026, 3, 11));
            // Seventy-five in the minutes place is refused, and the grid keeps its single
            // movement.
            typeInto(window->edtHoras, "1:75");
            clickThrough(window->btnLancar);
            QCOMPARE(boxes.boxes.size(), 3);
            QVERIFY2(boxes.boxes[2].text.startsWith("Horas inválidas \"1:75\""),
                     qPrintable(boxes.boxes[2].text));
            QCOMPARE(window->gridLancamentos->rowCount(), 1);
            clickThrough(window->Panel5);
        });
        clickThrough(registry.btnHorarioBanco);
        QVERIFY(opened);
        // A single history row on 2 March holding MEIO, so the replacement overwrote that date's
        // schedule.
        QCOMPARE(rows("SELECT CONCAT_WS('|', codigofuncionario, desde, horario) FROM "
                      "horario_funcionario"),
                 QStringList{QString("%1|2026-03-02|MEIO").arg(ana)});
        QCOMPARE(rows("SELECT CONCAT_WS('|', codigofuncionario, desde, ativo) FROM banco_horas"),
                 QStringList{QString("%1|2026-03-01|1").arg(ana)});
        QCOMPARE(rows("SELECT CONCAT_WS('|', codigofuncionario, data, minutos, motivo) FROM "
                      "banco_lancamento"),
                 QStringList{QString("%1|2026-03-10|-90|Saida antecipada").arg(ana)});
        // Filtered to Ana's events: two assignments (the first one and its replacement), the bank
        // turned on, and the one accepted movement; the two refused movements wrote nothing.
        QCOMPARE(journal(QString("codigofuncionario = %1").arg(ana)),
                 QStringList({"horario_atribuido", "horario_atribuido", "banco_ativado",
                              "lancamento_incluido"}));
        // The replacement keeps what it replaced.
        QCOMPARE(db.scalar("SELECT JSON_VALUE(antes, '$.horario') FROM ponto_registro WHERE "
                           "evento = 'horario_atribuido' AND antes IS NOT NULL")
                     .toString(),
                 QString("COM"));
    }

    // Removing rows of the three histories: each asks first, No by default, and is journaled.
    void removingFromTheHistories()
    {
        const int ana = db.addEmployee("Ana", "A1");
        db.sql("INSERT INTO horario (codigo, descricao) VALUES ('COM', 'Comercial')");
        db.sql(
            QString("INSERT INTO horario_funcionario VALUES (%1, '2026-03-02', 'COM')").arg(ana));
        // On since ten days ago, off in ten days: on today.
        const QDate on = QDate::currentDate().addDays(-10), off = QDate::currentDate().addDays(10);
        // The two dates are bound through the named placeholders :on and :off.
        db.sql(QString("INSERT INTO banco_horas VALUES (%1, :on, 1), (%1, :off, 0)").arg(ana),
               {{"on", on}, {"off", off}});
        db.sql(QString("INSERT INTO banco_lancamento (codigofuncionario, data, minutos, motivo) "
                       "VALUES (%1, :today, 60, 'Plantao')")
                   .arg(ana),
               {{"today", QDate::currentDate()}});
        markJournal();
        FakeMessages boxes;
        TFrmHorarioBanco window(*DM, ana, "Ana");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.lblHoje->text(), QString("Hoje: ativo"));

        clickRow(window.gridHorarios, "02/03/2026");
        // No answer is queued, so the question takes its default, No, and the count stays at 1.
        clickThrough(window.btnDesatribuir); // answered No, the default
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM horario_funcionario").toInt(), 1);
        // One Yes for each of the three removals that follow.
        boxes.answers << QMessageBox::Yes << QMessageBox::Yes << QMessageBox::Yes;
        clickThrough(window.btnDesatribuir);
        // The row of the later date, the switch to off, is removed; the switch to on stays.
        clickRow(window.gridBanco, off.toString("dd/MM/yyyy"));
        clickThrough(window.btnExcluirSituacao);
        clickRow(window.gridLancamentos, QDate::currentDate().toString("dd/MM/yyyy"));
        clickThrough(window.btnExcluirLancamento);
        // Four questions: the declined one plus the three that were answered Yes.
        QCOMPARE(boxes.boxes.size(), 4);
        for (const MessageSink::Box& box : boxes.boxes) {
            QCOMPARE(box.title, QString("Exclusão"));
            QCOMPARE(box.defaultButton, QMessageBox::No);
        }
        // The 60 minutes are shown in the question as "1:00".
        QCOMPARE(boxes.boxes[3].text, QString("Deseja excluir o lançamento de %1 (1:00)?")
                                          .arg(QDate::currentDate().toString("dd/MM/yyyy")));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM horario_funcionario").toInt(), 0);
        QCOMPARE(rows("SELECT desde FROM banco_horas"), QStringList{on.toString(Qt::ISODate)});
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM banco_lancamento").toInt(), 0);
        QCOMPARE(journal(), QStringList({"horario_desatribuido", "banco_situacao_excluida",
                                         "lancamento_excluido"}));
        QCOMPARE(window.gridHorarios->rowCount(), 0);
        QCOMPARE(window.gridBanco->rowCount(), 1);
        QCOMPARE(window.gridLancamentos->rowCount(), 0);

        // Nothing chosen: told so, nothing asked.
        clickThrough(window.btnDesatribuir);
        QCOMPARE(boxes.boxes.size(), 5);
        QCOMPARE(boxes.boxes[4].icon, QMessageBox::Warning);
    }

    // A schedule in some employee's history stays: the server's refusal comes as a box.
    void removingAScheduleInUse()
    {
        const int ana = db.addEmployee("Ana", "A1");
        db.sql("INSERT INTO horario (codigo, descricao) VALUES ('COM', 'Comercial')");
        db.sql(
            QString("INSERT INTO horario_funcionario VALUES (%1, '2026-03-02', 'COM')").arg(ana));
        markJournal();
        FakeMessages boxes;
        // Yes to the question, so the deletion reaches the server, which refuses it; that refusal
        // is the second box, a Critical one.
        boxes.answers << QMessageBox::Yes;
        TFrmCadastro registry(*DM);
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        bool opened = false;
        whenModalOpens<TFrmHorarios>(this, [&](TFrmHorarios* window) {
            opened = true;
            QCOMPARE(window->currentCode(), QString("COM"));
            clickThrough(window->btnExcluir);
            // The grid keeps the schedule after the server's refusal.
            QCOMPARE(window->gridHorarios->rowCount(), 1);
            clickThrough(window->Panel5);
        });
        clickThrough(registry.btnHorarios);
        QVERIFY(opened);
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[1].icon, QMessageBox::Critical);
        QCOMPARE(boxes.boxes[1].text,
                 QString("O horário COM está no histórico de funcionários e não pode ser "
                         "excluído; atribua outro horário a eles antes."));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM horario").toInt(), 1);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM horario_funcionario").toInt(), 1);
        // Empty: the refused deletion wrote no event.
        QCOMPARE(journal(), QStringList());
    }

    // From the registry: a local holiday, then the national ones of its year twice (the
    // second time none is added), a holiday of another year, a repeated one and one without a
    // description refused, and one removed.
    void holidays()
    {
        // The expected counts follow whatever Holidays::national returns for 2026, so no count of
        // national holidays is written into the test.
        const int national = int(Holidays::national(2026).size());
        FakeMessages boxes;
        TFrmCadastro registry(*DM);
        registry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registry));
        bool opened = false;
        whenModalOpens<TFrmFeriados>(this, [&](TFrmFeriados* window) {
            opened = true;
            window->spinAno->setValue(2026);
            window->dtFeriado->setDate(QDate(2026, 1, 20));
            typeInto(window->edtDescricao, "Sao Sebastiao");
            clickThrough(window->btnIncluir);
            QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
            // The first click adds every national holiday; the second adds none and reports them
            // all as already listed, each time in an Information box.
            clickThrough(window->btnNacionais);
            clickThrough(window->btnNacionais);
            QCOMPARE(boxes.boxes.size(), 2);
            QCOMPARE(boxes.boxes[0].icon, QMessageBox::Information);
            QCOMPARE(boxes.boxes[0].text,
                     QString("Feriados nacionais de 2026: %1 incluídos, 0 já estavam na lista.")
                         .arg(national));
            QCOMPARE(boxes.boxes[1].text,
                     QString("Feriados nacionais de 2026: 0 incluídos, %1 já estavam na lista.")
                         .arg(national));
            QCOMPARE(window->gridFeriados->rowCount(), national + 1);
            // The grid is sorted by date: 1 January comes ahead of the local holiday on 20
            // January, and the second column gives its weekday.
            QCOMPARE(window->gridFeriados->item(0, 0)->text(), QString("01/01/2026"));
            QCOMPARE(window->gridFeriados->item(0, 1)->text(), QString("quinta-feira"));

            // The date is still 20 January, so this repeats an existing holiday and is refused
            // with a box naming its description; a blank description is refused next.
            typeInto(window->edtDescricao, "Sao Sebastiao"); // the same date and description
            clickThrough(window->btnIncluir);
            typeInto(window->edtDescricao, "   ");
            clickThrough(window->btnIncluir);
            QCOMPARE(boxes.boxes.size(), 4);
            QCOMPARE(boxes.boxes[2].text, QString("20/01/2026 já é feriado (Sao Sebastiao)."));
            QCOMPARE(boxes.boxes[3].text, QString("Informe a descrição do feriado."));

            // Another year's holiday shows that year.
            window->dtFeriado->setDate(QDate(2027, 7, 9));
            typeInto(window->edtDescricao, "Aniversario da cidade");
            clickThrough(window->btnIncluir);
            QCOMPARE(window->spinAno->value(), 2027);
            QCOMPARE(window->gridFeriados->rowCount(), 1);

            window->spinAno->setValue(2026);
            boxes.answers << QMessageBox::Yes;
            // The year is set back to 2026 first, so the 20 January row is in the grid to be
            // clicked.
            clickRow(window->gridFeriados, "20/01/2026");
            clickThrough(window->btnExcluir);
            QCOMPARE(boxes.boxes.size(), 5);
            QCOMPARE(boxes.boxes[4].text,
                     QString("Deseja excluir o feriado de 20/01/2026 (Sao Sebastiao)?"));
            // Only the national holidays remain in 2026's list.
            QCOMPARE(window->gridFeriados->rowCount(), national);
            clickThrough(window->Panel5);
        });
        clickThrough(registry.btnFeriados);
        QVERIFY(opened);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM feriado WHERE YEAR(data) = 2026").toInt(),
                 national);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM feriado WHERE data = '2026-01-20'").toInt(), 0);
        QCOMPARE(rows("SELECT descricao FROM feriado WHERE YEAR(data) = 2027"),
                 QStringList{"Aniversario da cidade"});
        // Every national holiday once, plus 20 January and the 2027 holiday; the second batch and
        // the refused entries wrote nothing. With no mark set, the count covers the whole test.
        QCOMPARE(journal("evento = 'feriado_incluido'").size(), national + 2);
        QCOMPARE(journal("evento = 'feriado_excluido'").size(), 1);
        // The removal's "antes" keeps the description of the holiday that was removed.
        QCOMPARE(db.scalar("SELECT JSON_VALUE(antes, '$.descricao') FROM ponto_registro WHERE "
                           "evento = 'feriado_excluido'")
                     .toString(),
                 QString("Sao Sebastiao"));
    }
};

PONTO_TEST_MAIN(TestSchedules)
#include "tst_schedules.moc"
