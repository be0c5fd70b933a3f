/*
 * Lists every work schedule in a grid and edits the selected one in a form beneath it. readList
 * reloads the schedules through the gateway, refills the grid, then shows the requested code, the
 * first schedule or an empty form. While the dialog fills the grid or the form itself, m_showing
 * is set, and during that time the row-change handler and markChanged do nothing. User edits set
 * m_changed, and leaveForm asks before discarding them; it guards row changes, Novo and every way
 * of closing through done. SalvarClick parses each weekday's pairs, validates them, creates a
 * schedule or saves one depending on whether m_code is empty, and then reloads on the saved code.
 */
#include "registry/UHorarios.h"

#include "db/ScheduleGateways.h"
#include "registry/RegistryLook.h"
#include "timesheet/AdminArguments.h"
#include "timesheet/ApuracaoSource.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

using RegistryLook::button;
using RegistryLook::edit;

// Title of every warning this dialog shows.
const QString Attention = QStringLiteral("Atenção");

// Room for blanks and a third pair typed by mistake, so that the check below says what is
// wrong instead of the edit cutting the text short; the table keeps 23 characters at most.
constexpr int DayTextLength = 40;
constexpr int DescriptionLength = 100;

// Upper-cases only the first character and leaves the rest as they are; an empty text comes back
// empty.
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Lower-cases only the first character, so that a parser error can follow "weekday: " in the
// middle of a sentence.
QString lowered(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// A weekday in the grid: its pairs one under the other, or the rest day.
QString daySummary(const QString& text)
{
    // Commas become line breaks, so "08:00-12:00,13:00-17:48" shows as two lines, which the
    // 34-pixel rows have room for.
    return text.isEmpty() ? QStringLiteral("descanso") : QString(text).replace(u',', u'\n');
}

} // namespace

TFrmHorarios::TFrmHorarios(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    RegistryLook::dialog(this, QStringLiteral("FrmHorarios"), QSize(950, 604));
    const TitleBand title =
        titleBand(this, QStringLiteral("Cadastro de Horários"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
    // The title band spans the dialog's full width at the top.
    Panel1->setGeometry(0, 0, width(), 50);

    QStringList headers{QStringLiteral("Código"), QStringLiteral("Descrição")};
    QList<int> widths{100, 190};
    // After code and description come seven weekday columns, Monday first, each headed by the
    // weekday's first three letters and 88 pixels wide.
    for (int day = 0; day < 7; ++day) {
        headers << capitalized(Schedules::weekdayName(day).left(3));
        widths << 88;
    }
    gridHorarios = RegistryLook::grid(this, QStringLiteral("gridHorarios"), QRect(5, 56, 937, 290),
                                      headers, widths);
    gridHorarios->verticalHeader()->setDefaultSectionSize(34); // a weekday's two pairs
    // The form is built after the grid because its tab order starts from gridHorarios.
    buildForm();
    ignoreEnterAndEscape(this); // closed by its "X" and its frame, saved by its buttons

    // reject goes through done, so closing by the "X" also asks about unsaved edits.
    connect(Panel5, &Panel::clicked, this, &QDialog::reject);
    connect(btnNovo, &QPushButton::clicked, this, &TFrmHorarios::NovoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmHorarios::SalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmHorarios::CancelarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TFrmHorarios::ExcluirClick);
    // Only textEdited, which fires on user typing and not on setText, marks the form as changed.
    connect(edtCodigo, &QLineEdit::textEdited, this, &TFrmHorarios::markChanged);
    connect(edtDescricao, &QLineEdit::textEdited, this, &TFrmHorarios::markChanged);
    for (QLineEdit* day : edtDias)
        connect(day, &QLineEdit::textEdited, this, &TFrmHorarios::markChanged);
    // The handler ignores a refill, a row with no key and the row already shown. Otherwise
    // leaveForm decides: if the user keeps the edits, the selection goes back to m_code. That
    // change fires the handler again, which then returns because the code equals m_code.
    connect(gridHorarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_showing || !current.isValid())
                    return;
                const QString code = RegistryLook::currentKey(gridHorarios).toString();
                if (code.isEmpty() || code == m_code)
                    return;
                if (leaveForm())
                    showSchedule(code);
                else
                    RegistryLook::selectKey(gridHorarios, m_code); // the user stays
            });
    // The first load shows the first schedule, or an empty form when there is none.
    readList({});
}

void TFrmHorarios::buildForm()
{
    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    const QFont typed = pixelFont(QStringLiteral("MS Sans Serif"), 13);
    GroupBox1 = new QGroupBox(QStringLiteral("Dados do Horário:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 352, 937, 246);
    placedLabel(GroupBox1, QStringLiteral("lblCodigo"), QStringLiteral("Código"),
                QRect(12, 22, 0, 0), bold);
    edtCodigo = edit(GroupBox1, QStringLiteral("edtCodigo"), QRect(12, 40, 200, 24),
                     WorkSchedule::MaxCodeLength);
    edtCodigo->setFont(typed);
    placedLabel(GroupBox1, QStringLiteral("lblDescricao"), QStringLiteral("Descrição"),
                QRect(228, 22, 0, 0), bold);
    edtDescricao =
        edit(GroupBox1, QStringLiteral("edtDescricao"), QRect(228, 40, 468, 24), DescriptionLength);
    edtDescricao->setFont(typed);
    // Monday to Thursday on one line, Friday to Sunday and the hint on the next.
    static const char* const names[] = {"edtSeg", "edtTer", "edtQua", "edtQui",
                                        "edtSex", "edtSab", "edtDom"};
    for (int day = 0; day < 7; ++day) {
        // Four columns 228 pixels apart on two rows. For example, day 5 (Saturday) gets x = 12 + 1
        // * 228 = 240 and y = 128, and its edit sits 18 pixels below its label.
        const int x = 12 + (day % 4) * 228, y = day < 4 ? 76 : 128;
        // The label's name swaps the "edt" prefix for "lbl", so "edtSeg" gets "lblSeg".
        placedLabel(GroupBox1, QStringLiteral("lbl") + QLatin1String(names[day]).mid(3),
                    capitalized(Schedules::weekdayName(day)), QRect(x, y, 0, 0), bold);
        edtDias[day] =
            edit(GroupBox1, QLatin1String(names[day]), QRect(x, y + 18, 216, 24), DayTextLength);
        edtDias[day]->setFont(typed);
        edtDias[day]->setPlaceholderText(QStringLiteral("descanso"));
    }
    // x 696 is the fourth column (12 + 3 * 228), which Friday to Sunday leave free on the second
    // row.
    QLabel* hint = placedLabel(GroupBox1, QStringLiteral("lblDias"),
                               QStringLiteral("Cada dia: um ou dois pares HH:MM-HH:MM separados "
                                              "por vírgula (08:00-12:00,13:00-17:48); vazio é "
                                              "descanso."),
                               QRect(696, 126, 230, 48), font());
    hint->setWordWrap(true);
    btnNovo = button(GroupBox1, QStringLiteral("btnNovo"), QStringLiteral("&Novo"),
                     QStyle::SP_FileIcon, QRect(12, 204, 100, 30));
    btnSalvar = button(GroupBox1, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar"),
                       QStyle::SP_DialogSaveButton, QRect(120, 204, 100, 30));
    btnCancelar = button(GroupBox1, QStringLiteral("btnCancelar"), QStringLiteral("Ca&ncelar"),
                         QStyle::SP_DialogCancelButton, QRect(228, 204, 100, 30));
    btnExcluir = button(GroupBox1, QStringLiteral("btnExcluir"), QStringLiteral("E&xcluir"),
                        QStyle::SP_TrashIcon, QRect(336, 204, 100, 30));
    // Tab runs from the grid to code, description, Monday to Sunday, then Novo, Salvar, Cancelar
    // and Excluir.
    setTabOrder(gridHorarios, edtCodigo);
    setTabOrder(edtCodigo, edtDescricao);
    QWidget* previous = edtDescricao;
    for (QLineEdit* day : edtDias) {
        setTabOrder(previous, day);
        previous = day;
    }
    for (QWidget* next :
         std::initializer_list<QWidget*>{btnNovo, btnSalvar, btnCancelar, btnExcluir}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TFrmHorarios::readList(const QString& code)
{
    // The list is cleared before the read, so a read that does not complete leaves the grid empty
    // instead of showing the previous list.
    m_schedules.clear();
    guarded([this] { m_schedules = HorarioGateway(m_dm).schedules(); });
    // Removing and adding rows moves the current row, and the flag keeps the handler from asking
    // or showing anything meanwhile.
    m_showing = true;
    gridHorarios->setRowCount(0);
    for (const HorarioRow& row : m_schedules) {
        QStringList texts{row.code, row.description};
        for (const QString& day : row.days)
            texts << daySummary(day);
        // Each row is keyed by its code, which currentKey and selectKey use.
        RegistryLook::addRow(gridHorarios, texts, row.code);
    }
    m_showing = false;
    // Shows the requested code, or the first schedule when none is requested. If that code is not
    // in the new list, for instance because it was deleted, or the list is empty, an empty form is
    // shown.
    QString shown = code;
    if (shown.isEmpty() && !m_schedules.isEmpty())
        shown = m_schedules.first().code;
    const bool listed = std::any_of(m_schedules.cbegin(), m_schedules.cend(),
                                    [&](const HorarioRow& row) { return row.code == shown; });
    if (listed)
        showSchedule(shown);
    else
        showNew();
}

void TFrmHorarios::showSchedule(const QString& code)
{
    const auto row = std::find_if(m_schedules.cbegin(), m_schedules.cend(),
                                  [&](const HorarioRow& row) { return row.code == code; });
    // An unknown code leaves the form as it is.
    if (row == m_schedules.cend())
        return;
    m_showing = true;
    m_code = code;
    edtCodigo->setText(row->code);
    edtCodigo->setReadOnly(true); // a saved schedule keeps its code: histories name it
    edtDescricao->setText(row->description);
    for (int day = 0; day < 7; ++day)
        edtDias[day]->setText(row->days[day]);
    btnExcluir->setEnabled(true);
    // The grid is selected inside the flag, so the handler does not run showSchedule again.
    RegistryLook::selectKey(gridHorarios, code);
    m_showing = false;
    m_changed = false;
}

void TFrmHorarios::showNew()
{
    m_showing = true;
    m_code.clear();
    edtCodigo->clear();
    edtCodigo->setReadOnly(false);
    edtDescricao->clear();
    for (QLineEdit* day : edtDias)
        day->clear();
    btnExcluir->setEnabled(false);
    RegistryLook::selectKey(gridHorarios, {});
    m_showing = false;
    m_changed = false;
}

void TFrmHorarios::markChanged()
{
    if (!m_showing)
        m_changed = true;
}

bool TFrmHorarios::leaveForm()
{
    // With no edits, leaving is allowed without asking. No is the default button, so Enter keeps
    // the edits.
    if (!m_changed)
        return true;
    return messages().show({this, QMessageBox::Question, QStringLiteral("Horários"),
                            QStringLiteral("As alterações deste horário ainda não foram salvas. "
                                           "Deseja descartá-las?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) ==
           QMessageBox::Yes;
}

void TFrmHorarios::NovoClick()
{
    if (!leaveForm())
        return;
    showNew();
    edtCodigo->setFocus();
}

void TFrmHorarios::SalvarClick()
{
    WorkSchedule schedule;
    // A new schedule takes the typed code, trimmed; a saved one always keeps m_code.
    schedule.code = m_code.isEmpty() ? edtCodigo->text().trimmed() : m_code;
    schedule.description = edtDescricao->text().trimmed();
    // All whitespace is removed from each day, so "08:00 - 12:00" parses like "08:00-12:00".
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    for (int day = 0; day < 7; ++day) {
        const QString text = edtDias[day]->text().remove(blanks);
        if (text.isEmpty())
            continue; // a rest day
        // The first day that fails to parse stops the save. Its message is the weekday's name and
        // the parser's error, and focus moves to that day's edit.
        const AdminArguments::ParsedPairs parsed = AdminArguments::parsePairs(text);
        if (!parsed.error.isEmpty()) {
            showExclamation(this, Attention,
                            capitalized(Schedules::weekdayName(day)) + QStringLiteral(": ") +
                                lowered(parsed.error));
            edtDias[day]->setFocus();
            return;
        }
        // Rest days keep whatever entry schedule.days was constructed with.
        schedule.days[day] = parsed.pairs;
    }
    // Rules that span the whole schedule are checked only after every day has parsed.
    const QString problem = Schedules::validate(schedule);
    if (!problem.isEmpty()) {
        showExclamation(this, Attention, problem);
        return;
    }
    const HorarioRow row = ApuracaoSource::rowOf(schedule);
    // created starts true because the save path of an existing schedule does not report it, so
    // only a refused create counts as a failure.
    bool created = true;
    const bool saved = guarded([&] {
        if (m_code.isEmpty())
            created = HorarioGateway(m_dm).create(row);
        else
            HorarioGateway(m_dm).save(row);
    });
    // When guarded returns false, the form keeps its text and m_changed.
    if (!saved)
        return;
    // create returned false: the code is taken. The form stays as typed, with the code still
    // editable, so the user can pick another one.
    if (!created) {
        showExclamation(this, Attention,
                        QStringLiteral("Já existe um horário com o código %1: escolha outro "
                                       "código ou altere aquele horário.")
                            .arg(schedule.code));
        return;
    }
    m_changed = false;
    // Reloads so that the grid shows the new summaries and the saved schedule is shown with its
    // code read-only.
    readList(schedule.code);
}

void TFrmHorarios::CancelarClick()
{
    // Discards without asking. showSchedule refills from m_schedules as last read, not from the
    // database.
    m_changed = false;
    if (m_code.isEmpty())
        showNew();
    else
        showSchedule(m_code);
}

void TFrmHorarios::ExcluirClick()
{
    // The code is copied because the later readList changes m_code.
    const QString code = m_code;
    if (code.isEmpty())
        return;
    if (messages().show({this, QMessageBox::Question, QStringLiteral("Exclusão"),
                         QStringLiteral("Deseja excluir o horário %1?").arg(code),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    bool removed = false;
    if (!guarded([&] { removed = HorarioGateway(m_dm).remove(code); }))
        return;
    // A schedule already deleted by another station is still followed by a reload, so its row
    // drops out of the grid.
    if (!removed)
        showExclamation(this, Attention,
                        QStringLiteral("Este horário já tinha sido excluído em outra estação."));
    m_changed = false;
    // After a deletion the form moves to the first schedule left, or to an empty form.
    readList({});
}

// Every close passes through here, whether by the "X", the frame or accept. If the user keeps
// unsaved edits, the dialog stays open.
void TFrmHorarios::done(int result)
{
    if (!leaveForm())
        return;
    QDialog::done(result);
}
