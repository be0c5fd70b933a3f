/*
 * Edits, for one employee, three histories: which schedule applies from which date, from which
 * date the hour bank is on or off, and the signed hour movements of the bank. The constructor
 * builds the three group boxes, fills the schedule choice, and then reads the lists; that choice
 * has to be filled first, because readSchedules uses it to turn schedule codes into shown text.
 * The last reads are kept in m_assignments and m_switches, and the add handlers check them for a
 * conflicting entry on the same date and ask the user before replacing it. Every change is sent to
 * a gateway, the list is read again, and the new row is selected by its key, which is a date or a
 * movement id.
 */
#include "registry/UHorarioBanco.h"

#include "db/ScheduleGateways.h"
#include "registry/RegistryLook.h"
#include "timesheet/AdminArguments.h"
#include "timesheet/HourBank.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using RegistryLook::button;
using RegistryLook::edit;

// Title shared by the three removal questions.
const QString Exclusion = QStringLiteral("Exclusão");

QString shown(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Signed minutes as the hours are typed: -90 is "-1:30".
QString hoursText(int minutes)
{
    // The sign is written separately and the division uses the magnitude, so -90 gives 1 and 30
    // rather than -1 and -30.
    const int magnitude = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60)
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString situation(bool on)
{
    return on ? QStringLiteral("Ativo") : QStringLiteral("Desativado");
}

// A bare combo box; its items are added by whoever creates it.
QComboBox* choice(QWidget* parent, const QString& name, QRect geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    return combo;
}

} // namespace

TFrmHorarioBanco::TFrmHorarioBanco(TDM& dm, int employee, const QString& name, QWidget* parent)
    : QDialog(parent), m_employee(employee), m_dm(dm)
{
    RegistryLook::dialog(this, QStringLiteral("FrmHorarioBanco"), QSize(950, 680));
    const TitleBand title =
        titleBand(this, QStringLiteral("Horário e Banco de Horas"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
    Panel1->setGeometry(0, 0, width(), 50);
    lblFuncionario = placedLabel(
        this, QStringLiteral("lblFuncionario"), QStringLiteral("Funcionário: %1").arg(name),
        QRect(12, 58, 920, 22), pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
    buildSchedules();
    buildBank();
    buildMovements();
    ignoreEnterAndEscape(this); // closed by its "X" and its frame, written by its buttons

    connect(Panel5, &Panel::clicked, this, &QDialog::reject);
    connect(btnAtribuir, &QPushButton::clicked, this, &TFrmHorarioBanco::AtribuirClick);
    connect(btnDesatribuir, &QPushButton::clicked, this, &TFrmHorarioBanco::DesatribuirClick);
    connect(btnSituacao, &QPushButton::clicked, this, &TFrmHorarioBanco::SituacaoClick);
    connect(btnExcluirSituacao, &QPushButton::clicked, this,
            &TFrmHorarioBanco::ExcluirSituacaoClick);
    connect(btnLancar, &QPushButton::clicked, this, &TFrmHorarioBanco::LancarClick);
    connect(btnExcluirLancamento, &QPushButton::clicked, this,
            &TFrmHorarioBanco::ExcluirLancamentoClick);

    // Each item holds the schedule code as its data and shows "code – description", or only the
    // code when there is no description; the handlers and readSchedules use the data to find a
    // code.
    guarded([this] {
        for (const HorarioRow& row : HorarioGateway(m_dm).schedules())
            cbHorario->addItem(row.description.isEmpty()
                                   ? row.code
                                   : QStringLiteral("%1 – %2").arg(row.code, row.description),
                               row.code);
    });
    // The reads run only after the combo is filled, for the reason given above.
    readSchedules();
    readSwitches();
    readMovements();
}

void TFrmHorarioBanco::buildSchedules()
{
    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    GroupBox1 = new QGroupBox(QStringLiteral("Histórico de horários:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 86, 464, 290);
    gridHorarios =
        RegistryLook::grid(GroupBox1, QStringLiteral("gridHorarios"), QRect(10, 22, 444, 178),
                           {QStringLiteral("A partir de"), QStringLiteral("Horário")}, {100});
    placedLabel(GroupBox1, QStringLiteral("lblDesdeHorario"), QStringLiteral("A partir de"),
                QRect(10, 206, 0, 0), bold);
    dtHorario = datePicker(GroupBox1, QStringLiteral("dtHorario"), QRect(10, 224, 120, 24));
    // Each of the three date pickers starts on today.
    dtHorario->setDate(QDate::currentDate());
    placedLabel(GroupBox1, QStringLiteral("lblHorario"), QStringLiteral("Horário"),
                QRect(140, 206, 0, 0), bold);
    cbHorario = choice(GroupBox1, QStringLiteral("cbHorario"), QRect(140, 224, 314, 24));
    btnAtribuir = button(GroupBox1, QStringLiteral("btnAtribuir"), QStringLiteral("&Incluir"),
                         QStyle::SP_FileIcon, QRect(10, 254, 100, 30));
    btnDesatribuir = button(GroupBox1, QStringLiteral("btnDesatribuir"), QStringLiteral("E&xcluir"),
                            QStyle::SP_TrashIcon, QRect(118, 254, 100, 30));
}

void TFrmHorarioBanco::buildBank()
{
    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    GroupBox2 = new QGroupBox(QStringLiteral("Banco de horas:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(478, 86, 464, 290);
    gridBanco =
        RegistryLook::grid(GroupBox2, QStringLiteral("gridBanco"), QRect(10, 22, 444, 178),
                           {QStringLiteral("A partir de"), QStringLiteral("Situação")}, {100});
    placedLabel(GroupBox2, QStringLiteral("lblDesdeBanco"), QStringLiteral("A partir de"),
                QRect(10, 206, 0, 0), bold);
    dtBanco = datePicker(GroupBox2, QStringLiteral("dtBanco"), QRect(10, 224, 120, 24));
    dtBanco->setDate(QDate::currentDate());
    placedLabel(GroupBox2, QStringLiteral("lblSituacao"), QStringLiteral("Situação"),
                QRect(140, 206, 0, 0), bold);
    cbSituacao = choice(GroupBox2, QStringLiteral("cbSituacao"), QRect(140, 224, 130, 24));
    // The item data is the bool SituacaoClick reads back with toBool.
    cbSituacao->addItem(situation(true), true);
    cbSituacao->addItem(situation(false), false);
    btnSituacao = button(GroupBox2, QStringLiteral("btnSituacao"), QStringLiteral("Incl&uir"),
                         QStyle::SP_FileIcon, QRect(10, 254, 100, 30));
    btnExcluirSituacao =
        button(GroupBox2, QStringLiteral("btnExcluirSituacao"), QStringLiteral("Ex&cluir"),
               QStyle::SP_TrashIcon, QRect(118, 254, 100, 30));
    // Starts empty; readSwitches writes today's situation into it.
    lblHoje = placedLabel(GroupBox2, QStringLiteral("lblHoje"), {}, QRect(280, 224, 174, 24), bold);
}

void TFrmHorarioBanco::buildMovements()
{
    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    GroupBox3 = new QGroupBox(QStringLiteral("Lançamentos do banco de horas:"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(5, 382, 937, 292);
    gridLancamentos = RegistryLook::grid(
        GroupBox3, QStringLiteral("gridLancamentos"), QRect(10, 22, 917, 178),
        {QStringLiteral("Data"), QStringLiteral("Horas"), QStringLiteral("Motivo")}, {100, 80});
    placedLabel(GroupBox3, QStringLiteral("lblData"), QStringLiteral("Data"), QRect(10, 206, 0, 0),
                bold);
    dtLancamento = datePicker(GroupBox3, QStringLiteral("dtLancamento"), QRect(10, 224, 120, 24));
    dtLancamento->setDate(QDate::currentDate());
    placedLabel(GroupBox3, QStringLiteral("lblHoras"), QStringLiteral("Horas"),
                QRect(140, 206, 0, 0), bold);
    // At most 8 characters, enough for a sign, hours, a colon and minutes.
    edtHoras = edit(GroupBox3, QStringLiteral("edtHoras"), QRect(140, 224, 90, 24), 8);
    edtHoras->setPlaceholderText(QStringLiteral("-1:30"));
    placedLabel(GroupBox3, QStringLiteral("lblMotivo"), QStringLiteral("Motivo"),
                QRect(240, 206, 0, 0), bold);
    edtMotivo = edit(GroupBox3, QStringLiteral("edtMotivo"), QRect(240, 224, 687, 24),
                     BankMovement::MaxReasonLength);
    btnLancar = button(GroupBox3, QStringLiteral("btnLancar"), QStringLiteral("Inc&luir"),
                       QStyle::SP_FileIcon, QRect(10, 256, 100, 30));
    btnExcluirLancamento =
        button(GroupBox3, QStringLiteral("btnExcluirLancamento"), QStringLiteral("Exclu&ir"),
               QStyle::SP_TrashIcon, QRect(118, 256, 100, 30));
    placedLabel(GroupBox3, QStringLiteral("lblHorasDica"),
                QStringLiteral("Horas como H:MM somam ao saldo; com o sinal de menos (-H:MM), "
                               "descontam."),
                QRect(232, 262, 0, 0), font());
}

void TFrmHorarioBanco::readSchedules()
{
    // Emptied first, so a failed read leaves no entries from an earlier read for AtribuirClick to
    // compare against.
    m_assignments.clear();
    guarded([this] { m_assignments = HorarioGateway(m_dm).assignments(m_employee); });
    gridHorarios->setRowCount(0);
    for (const ScheduleAssignment& assignment : m_assignments) {
        // findData returns -1 for a code no longer among the listed schedules, and the row then
        // shows the bare code.
        const int item = cbHorario->findData(assignment.scheduleCode);
        RegistryLook::addRow(gridHorarios,
                             {shown(assignment.from),
                              item >= 0 ? cbHorario->itemText(item) : assignment.scheduleCode},
                             assignment.from);
    }
}

void TFrmHorarioBanco::readSwitches()
{
    m_switches.clear();
    guarded([this] { m_switches = BancoHorasGateway(m_dm).switches(m_employee); });
    gridBanco->setRowCount(0);
    for (const BankSwitch& change : m_switches)
        RegistryLook::addRow(gridBanco, {shown(change.from), situation(change.on)}, change.from);
    // Today's situation comes from HourBank::isOn over the switches just read, lower-cased for the
    // sentence.
    lblHoje->setText(
        QStringLiteral("Hoje: %1")
            .arg(situation(HourBank::isOn(QDate::currentDate(), m_switches)).toLower()));
}

void TFrmHorarioBanco::readMovements()
{
    QVector<BankMovement> movements;
    // A failed read leaves the vector empty, and the grid is cleared.
    guarded([&] {
        // Every movement: the dates the server's DATE can hold.
        movements =
            BancoHorasGateway(m_dm).movements(m_employee, QDate(1000, 1, 1), QDate(9999, 12, 31));
    });
    gridLancamentos->setRowCount(0);
    for (const BankMovement& movement : movements)
        RegistryLook::addRow(gridLancamentos,
                             {shown(movement.date), hoursText(movement.minutes), movement.reason},
                             movement.id);
}

// No is the default button, so only an explicit Yes returns true.
bool TFrmHorarioBanco::ask(const QString& title, const QString& question)
{
    return messages().show({this, QMessageBox::Question, title, question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) ==
           QMessageBox::Yes;
}

void TFrmHorarioBanco::tell(const QString& text)
{
    showExclamation(this, QStringLiteral("Atenção"), text);
}

void TFrmHorarioBanco::AtribuirClick()
{
    // An index of -1 means the combo is empty, either because no schedule exists or because the
    // read in the constructor failed.
    if (cbHorario->currentIndex() < 0) {
        tell(QStringLiteral("Não há horários cadastrados: cadastre um pelo botão Horários do "
                            "cadastro."));
        return;
    }
    const QDate from = dtHorario->date();
    const QString code = cbHorario->currentData().toString();
    // The user is asked only when the same date already holds a different schedule; the same code
    // on the same date is sent again without a question, and a No returns before anything is
    // written.
    for (const ScheduleAssignment& assignment : m_assignments) {
        if (assignment.from == from && assignment.scheduleCode != code &&
            !ask(QStringLiteral("Horário"),
                 QStringLiteral("Já há o horário %1 a partir de %2. Deseja trocá-lo pelo horário "
                                "%3?")
                     .arg(assignment.scheduleCode, shown(from), code)))
            return;
    }
    // The result of guarded is not checked: the history is re-read and the date selected either
    // way, so a failed assignment leaves the grid as the server has it.
    guarded([&] { HorarioGateway(m_dm).assign(m_employee, from, code); });
    readSchedules();
    RegistryLook::selectKey(gridHorarios, from);
}

void TFrmHorarioBanco::DesatribuirClick()
{
    const QVariant key = RegistryLook::currentKey(gridHorarios);
    if (key.isNull()) {
        tell(QStringLiteral("Escolha no histórico o horário a excluir."));
        return;
    }
    // Schedule rows are keyed by their start date, which is all unassign needs.
    const QDate from = key.toDate();
    if (!ask(Exclusion, QStringLiteral("Deseja excluir do histórico o horário a partir de %1?")
                            .arg(shown(from))))
        return;
    bool removed = false;
    // False after a successful call means another station removed the entry first.
    if (guarded([&] { removed = HorarioGateway(m_dm).unassign(m_employee, from); }) && !removed)
        tell(QStringLiteral("Este horário já tinha sido excluído do histórico em outra estação."));
    readSchedules();
}

void TFrmHorarioBanco::SituacaoClick()
{
    const QDate from = dtBanco->date();
    // The data stored with each item, true for Ativo.
    const bool on = cbSituacao->currentData().toBool();
    // As for schedules: a question only when the same date holds the opposite situation.
    for (const BankSwitch& change : m_switches) {
        if (change.from == from && change.on != on &&
            !ask(QStringLiteral("Banco de horas"),
                 QStringLiteral("O banco já está %1 a partir de %2. Deseja deixá-lo %3 a partir "
                                "dessa data?")
                     .arg(situation(change.on).toLower(), shown(from), situation(on).toLower())))
            return;
    }
    guarded([&] { BancoHorasGateway(m_dm).setSwitch(m_employee, from, on); });
    readSwitches();
    RegistryLook::selectKey(gridBanco, from);
}

void TFrmHorarioBanco::ExcluirSituacaoClick()
{
    const QVariant key = RegistryLook::currentKey(gridBanco);
    if (key.isNull()) {
        tell(QStringLiteral("Escolha no histórico do banco a situação a excluir."));
        return;
    }
    const QDate from = key.toDate();
    if (!ask(Exclusion,
             QStringLiteral("Deseja excluir do histórico do banco a situação a partir de %1?")
                 .arg(shown(from))))
        return;
    bool removed = false;
    if (guarded([&] { removed = BancoHorasGateway(m_dm).removeSwitch(m_employee, from); }) &&
        !removed)
        tell(QStringLiteral("Esta situação já tinha sido excluída em outra estação."));
    readSwitches();
}

void TFrmHorarioBanco::LancarClick()
{
    // parseHours returns a non-empty error for text it cannot read; the message is shown and the
    // focus returns to the hours field.
    const AdminArguments::ParsedMinutes hours =
        AdminArguments::parseHours(edtHoras->text().trimmed());
    if (!hours.error.isEmpty()) {
        tell(hours.error);
        edtHoras->setFocus();
        return;
    }
    BankMovement movement;
    movement.date = dtLancamento->date();
    movement.minutes = hours.minutes;
    movement.reason = edtMotivo->text().trimmed();
    // The switches as the server has them now, not as the window read them.
    readSwitches();
    // An empty result means the movement may be saved; otherwise the text says why not, and
    // nothing is written.
    const QString problem = HourBank::validateMovement(movement, m_switches);
    if (!problem.isEmpty()) {
        tell(problem);
        return;
    }
    int id = 0;
    // The new movement's id is the key of its row, which is used below to select it after the
    // re-read.
    if (!guarded([&] { id = BancoHorasGateway(m_dm).addMovement(m_employee, movement); }))
        return;
    // The fields are cleared only after a successful save, so a failed save keeps what was typed.
    edtHoras->clear();
    edtMotivo->clear();
    readMovements();
    RegistryLook::selectKey(gridLancamentos, id);
}

void TFrmHorarioBanco::ExcluirLancamentoClick()
{
    const QVariant key = RegistryLook::currentKey(gridLancamentos);
    if (key.isNull()) {
        tell(QStringLiteral("Escolha na lista o lançamento a excluir."));
        return;
    }
    // Columns 0 and 1 of the selected row give the date and hours for the question, exactly as
    // shown in the grid.
    const int row = gridLancamentos->currentRow();
    if (!ask(Exclusion, QStringLiteral("Deseja excluir o lançamento de %1 (%2)?")
                            .arg(gridLancamentos->item(row, 0)->text(),
                                 gridLancamentos->item(row, 1)->text())))
        return;
    bool removed = false;
    // The row key is the movement id, so removal does not depend on the date or hours shown.
    if (guarded([&] { removed = BancoHorasGateway(m_dm).removeMovement(key.toInt()); }) && !removed)
        tell(QStringLiteral("Este lançamento já tinha sido excluído em outra estação."));
    readMovements();
}
