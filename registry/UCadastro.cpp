/*
 * Provides the employee registry window: a grid over EmployeeRegistry's model, a form for one
 * employee with its legal documents and photo, and a company band with buttons that open the
 * schedules, holidays and legal-records windows. Most paths end in readList, which rereads the
 * registry and then shows either an employee or a blank form. showEmployee and showNew fill m_form
 * and the widgets while m_showing is set, so changes made by code neither mark the form changed
 * nor move the grid handler. m_changed records the user's edits, and leaveForm asks before they
 * are discarded on a row change, on Novo or on close. Saves go through EmployeeRegistry, whose
 * Outcome decides whether the window rereads, tells the user or keeps the form.
 */
#include "registry/UCadastro.h"

#include "db/ConfiguracaoGateway.h"
#include "db/UDm.h"
#include "registry/PhotoImport.h"
#include "registry/RegistryLook.h"
#include "registry/UEmpresaLegal.h"
#include "registry/UFeriados.h"
#include "registry/UHorarioBanco.h"
#include "registry/UHorarios.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>

namespace {

const QString Attention = QStringLiteral("Atenção");
const QString Exclusion = QStringLiteral("Exclusão");

using RegistryLook::button;
using RegistryLook::edit;

} // namespace

TFrmCadastro::TFrmCadastro(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    RegistryLook::dialog(this, QStringLiteral("FrmCadastro"), QSize(950, 724));

    // The registry must exist before buildGrid, which gives it to the grid as its model.
    // connectHandlers then needs the grid's selection model, which only exists once setModel has
    // run.
    myFuncionarios = new EmployeeRegistry(m_dm, this);

    buildTitle();
    buildGrid();
    buildEmployeeForm();
    buildCompanyBand();
    // Tab order runs from the grid through the employee form and its buttons to the company band.
    setTabOrder(CRDBGrid1, edtNome);
    setTabOrder(edtNome, edtSenha);
    setTabOrder(edtSenha, btnSemSenha);
    setTabOrder(btnSemSenha, chkAtivo);
    setTabOrder(chkAtivo, edtCpf);
    setTabOrder(edtCpf, edtAdmissao);
    setTabOrder(edtAdmissao, edtCargo);
    setTabOrder(edtCargo, btnFoto);
    setTabOrder(btnFoto, btnSemFoto);
    setTabOrder(btnSemFoto, btnNovo);
    setTabOrder(btnNovo, btnSalvar);
    setTabOrder(btnSalvar, btnCancelar);
    setTabOrder(btnCancelar, btnExcluir);
    setTabOrder(btnExcluir, btnHorarioBanco);
    setTabOrder(btnHorarioBanco, edtEmpresa);
    setTabOrder(edtEmpresa, btnSalvarEmpresa);
    setTabOrder(btnSalvarEmpresa, btnLegais);
    setTabOrder(btnLegais, btnHorarios);
    setTabOrder(btnHorarios, btnFeriados);
    ignoreEnterAndEscape(this); // closed by its "X" and its frame, saved by its buttons

    connectHandlers();
    // Runs last, after the handlers are connected, so the first employee is shown through the same
    // paths the buttons use.
    FormCreate();
}

void TFrmCadastro::buildTitle()
{
    const TitleBand title =
        titleBand(this, QStringLiteral("Cadastro de Funcionários"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
    // width() is already 950 here, because RegistryLook::dialog fixed the size, so the band spans
    // the whole window.
    Panel1->setGeometry(0, 0, width(), 50);
}

void TFrmCadastro::buildGrid()
{
    CRDBGrid1 = new QTableView(this);
    CRDBGrid1->setObjectName(QStringLiteral("CRDBGrid1"));
    CRDBGrid1->setGeometry(5, 56, 937, 360);
    CRDBGrid1->setModel(myFuncionarios);
    CRDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    CRDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    CRDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CRDBGrid1->verticalHeader()->hide();
    CRDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // There is one width per Column: codigo 64, nome 560, ativo 80, foto 80, senha 130. The loop
    // stops at ColumnCount (5), which must match this array's length.
    const int widths[] = {64, 560, 80, 80, 130};
    for (int column = 0; column < EmployeeRegistry::ColumnCount; ++column)
        CRDBGrid1->setColumnWidth(column, widths[column]);
}

void TFrmCadastro::buildEmployeeForm()
{
    const QFont bold = pixelFont(QStringLiteral("MS Sans Serif"), 13, true);
    GroupBox1 = new QGroupBox(QStringLiteral("Dados do Funcionário:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 422, 937, 206);
    placedLabel(GroupBox1, QStringLiteral("lblNome"), QStringLiteral("Nome do Funcionario"),
                QRect(12, 22, 0, 0), bold);
    edtNome = edit(GroupBox1, QStringLiteral("edtNome"), QRect(12, 40, 420, 24),
                   EmployeeRegistry::NameLength);
    edtNome->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13));
    placedLabel(GroupBox1, QStringLiteral("lblSenhaTitulo"), QStringLiteral("Senha"),
                QRect(448, 22, 0, 0), bold);
    // Capped at PasswordLength (5), in line with the "1 to 5 characters" hint that showNew sets.
    edtSenha = edit(GroupBox1, QStringLiteral("edtSenha"), QRect(448, 40, 90, 24),
                    EmployeeRegistry::PasswordLength);
    makePasswordEdit(edtSenha); // upper case, as the terminal turns what is typed
    // Its text is set by showEmployee or showNew according to the employee's state.
    lblSenha =
        placedLabel(GroupBox1, QStringLiteral("lblSenha"), {}, QRect(448, 68, 180, 34), font());
    lblSenha->setWordWrap(true);
    btnSemSenha = button(GroupBox1, QStringLiteral("btnSemSenha"), QStringLiteral("Remover Sen&ha"),
                         QStyle::SP_DialogDiscardButton, QRect(448, 106, 130, 28));
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), GroupBox1);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    chkAtivo->setFont(bold);
    chkAtivo->setGeometry(556, 42, 70, 20);
    placedLabel(GroupBox1, QStringLiteral("lblCpf"), QStringLiteral("CPF"), QRect(12, 72, 0, 0),
                bold);
    edtCpf = edit(GroupBox1, QStringLiteral("edtCpf"), QRect(12, 90, 130, 24), 14);
    placedLabel(GroupBox1, QStringLiteral("lblAdmissao"), QStringLiteral("Admissão"),
                QRect(150, 72, 0, 0), bold);
    edtAdmissao = edit(GroupBox1, QStringLiteral("edtAdmissao"), QRect(150, 90, 100, 24), 10);
    edtAdmissao->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    placedLabel(GroupBox1, QStringLiteral("lblCargo"), QStringLiteral("Cargo"),
                QRect(258, 72, 0, 0), bold);
    edtCargo = edit(GroupBox1, QStringLiteral("edtCargo"), QRect(258, 90, 174, 24), 60);
    imgFoto = new QLabel(GroupBox1);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    // Same size as PhotoImport::Box, so an imported photo never exceeds the label.
    imgFoto->setGeometry(640, 18, 160, 137); // the terminal's picture box
    imgFoto->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgFoto->setAlignment(Qt::AlignCenter); // own size, centred, as the terminal shows it
    btnFoto = button(GroupBox1, QStringLiteral("btnFoto"), QStringLiteral("Escolher &Foto..."),
                     QStyle::SP_DirOpenIcon, QRect(812, 20, 115, 28));
    btnSemFoto = button(GroupBox1, QStringLiteral("btnSemFoto"), QStringLiteral("&Remover Foto"),
                        QStyle::SP_DialogDiscardButton, QRect(812, 54, 115, 28));
    btnNovo = button(GroupBox1, QStringLiteral("btnNovo"), QStringLiteral("&Novo"),
                     QStyle::SP_FileIcon, QRect(12, 164, 100, 30));
    btnSalvar = button(GroupBox1, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar"),
                       QStyle::SP_DialogSaveButton, QRect(120, 164, 100, 30));
    btnCancelar = button(GroupBox1, QStringLiteral("btnCancelar"), QStringLiteral("Ca&ncelar"),
                         QStyle::SP_DialogCancelButton, QRect(228, 164, 100, 30));
    btnExcluir = button(GroupBox1, QStringLiteral("btnExcluir"), QStringLiteral("E&xcluir"),
                        QStyle::SP_TrashIcon, QRect(336, 164, 100, 30));
    btnHorarioBanco = button(GroupBox1, QStringLiteral("btnHorarioBanco"),
                             QStringLiteral("Horário e &banco de horas..."),
                             QStyle::SP_FileDialogDetailedView, QRect(460, 164, 200, 30));
}

void TFrmCadastro::buildCompanyBand()
{
    GroupBox2 = new QGroupBox(QStringLiteral("Empresa:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(5, 634, 937, 64);
    placedLabel(GroupBox2, QStringLiteral("lblEmpresa"), QStringLiteral("Nome da Empresa"),
                QRect(12, 28, 0, 0), pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
    edtEmpresa = edit(GroupBox2, QStringLiteral("edtEmpresa"), QRect(150, 24, 290, 24),
                      ConfiguracaoGateway::NameLength);
    edtEmpresa->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13));
    btnSalvarEmpresa =
        button(GroupBox2, QStringLiteral("btnSalvarEmpresa"), QStringLiteral("Salvar &Empresa"),
               QStyle::SP_DialogSaveButton, QRect(448, 22, 136, 28));
    btnLegais =
        button(GroupBox2, QStringLiteral("btnLegais"), QStringLiteral("Registros &legais..."),
               QStyle::SP_FileDialogContentsView, QRect(590, 22, 136, 28));
    btnHorarios = button(GroupBox2, QStringLiteral("btnHorarios"), QStringLiteral("H&orários..."),
                         QStyle::SP_FileDialogDetailedView, QRect(730, 22, 98, 28));
    btnFeriados = button(GroupBox2, QStringLiteral("btnFeriados"), QStringLiteral("Fer&iados..."),
                         QStyle::SP_FileDialogListView, QRect(833, 22, 96, 28));
}

void TFrmCadastro::connectHandlers()
{
    // reject goes through done, so closing from the title band still asks about unsaved changes.
    connect(Panel5, &Panel::clicked, this, &QDialog::reject);
    connect(btnNovo, &QPushButton::clicked, this, &TFrmCadastro::NovoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmCadastro::SalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmCadastro::CancelarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TFrmCadastro::ExcluirClick);
    connect(btnFoto, &QPushButton::clicked, this, &TFrmCadastro::FotoClick);
    connect(btnSemFoto, &QPushButton::clicked, this, &TFrmCadastro::SemFotoClick);
    connect(btnSemSenha, &QPushButton::clicked, this, &TFrmCadastro::SemSenhaClick);
    connect(btnSalvarEmpresa, &QPushButton::clicked, this, &TFrmCadastro::SalvarEmpresaClick);
    connect(btnHorarioBanco, &QPushButton::clicked, this, &TFrmCadastro::HorarioBancoClick);
    connect(btnHorarios, &QPushButton::clicked, this, &TFrmCadastro::HorariosClick);
    connect(btnFeriados, &QPushButton::clicked, this, &TFrmCadastro::FeriadosClick);
    connect(btnLegais, &QPushButton::clicked, this, &TFrmCadastro::LegaisClick);
    // textEdited fires only on the user's typing, not on setText. toggled fires on setChecked too,
    // which is why markChanged checks m_showing.
    connect(edtNome, &QLineEdit::textEdited, this, &TFrmCadastro::markChanged);
    connect(edtSenha, &QLineEdit::textEdited, this, &TFrmCadastro::markChanged);
    connect(chkAtivo, &QCheckBox::toggled, this, &TFrmCadastro::markChanged);
    for (QLineEdit* document : {edtCpf, edtAdmissao, edtCargo})
        connect(document, &QLineEdit::textEdited, this, &TFrmCadastro::markChanged);
    connect(CRDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Changes made by selectRow or the show methods happen with m_showing set and are
                // ignored. An invalid index comes from a cleared selection.
                if (m_showing || !current.isValid())
                    return;
                const int codigo = myFuncionarios->listing(current.row()).codigo;
                // Choosing the row already shown does nothing, so its unsaved edits stay in the
                // form.
                if (codigo == currentCode())
                    return;
                if (leaveForm())
                    showEmployee(codigo);
                else
                    selectRow(currentCode()); // the user stays with the changes
            });
}

void TFrmCadastro::FormCreate()
{
    // Code 0 picks the first employee in name order, or the blank form when there are none.
    readList(0);
    guarded([this] { edtEmpresa->setText(ConfiguracaoGateway(m_dm).companyName()); });
}

QByteArray TFrmCadastro::formPhoto() const
{
    // nullopt means the photo is unchanged, so the stored one applies. Any set value wins,
    // including the null array set by Remover Foto.
    return m_form.foto ? *m_form.foto : m_form.original.foto;
}

void TFrmCadastro::readList(int codigo)
{
    guarded([this] { myFuncionarios->read(); });
    // Code 0 is replaced by the first row's code when the list is not empty.
    if (codigo == 0 && myFuncionarios->count() > 0)
        codigo = myFuncionarios->listing(0).codigo;
    // A code missing after the reread, such as one deleted elsewhere, shows the blank form. For
    // example, readList(7) without row 7 calls showNew.
    if (myFuncionarios->rowOfCode(codigo) >= 0)
        showEmployee(codigo);
    else
        showNew();
}

void TFrmCadastro::selectRow(int codigo)
{
    // m_showing is raised so the currentRowChanged handler ignores the index set below.
    m_showing = true;
    const int row = myFuncionarios->rowOfCode(codigo);
    if (row >= 0) {
        CRDBGrid1->setCurrentIndex(myFuncionarios->index(row, EmployeeRegistry::ColNome));
        CRDBGrid1->scrollTo(CRDBGrid1->currentIndex());
    } else {
        CRDBGrid1->clearSelection();
        CRDBGrid1->setCurrentIndex({});
    }
    m_showing = false;
}

void TFrmCadastro::showEmployee(int codigo)
{
    // The record is loaded fresh, photo included, instead of taken from the listing row, so the
    // form shows what is stored now.
    std::optional<EmployeeRecord> record;
    if (!guarded([&] { record = myFuncionarios->load(codigo); }))
        return;
    if (!record) {
        tell(QStringLiteral("Este funcionário não está mais cadastrado: foi excluído em outra "
                            "estação."));
        // The employee is gone, so the first remaining employee is shown instead.
        readList(0);
        return;
    }
    m_showing = true;
    // The form starts from the stored record. An empty password keeps the current one, ativo is
    // true only for "S", and nullopt keeps the photo.
    m_form = {*record, record->nome, {}, record->ativo == QLatin1String("S"), std::nullopt};
    edtNome->setText(record->nome);
    edtSenha->clear();
    // The inactive state is checked first: an inactive employee gets that hint even when it also
    // has no password.
    lblSenha->setText(!m_form.ativo ? QStringLiteral("Inativo, fica sem senha; ao reativar, "
                                                     "informe uma senha nova.")
                      : record->noPassword
                          ? QStringLiteral("Sem senha: informe uma para que ele bata o ponto.")
                          : QStringLiteral("Em branco, a senha atual é mantida."));
    chkAtivo->setChecked(m_form.ativo);
    // With no password there is nothing to remove.
    btnSemSenha->setEnabled(!record->noPassword);
    showPhoto(record->foto);
    btnExcluir->setEnabled(true);
    btnHorarioBanco->setEnabled(true);
    showDocuments(codigo);
    // m_showing is dropped and m_changed reset before selectRow, which raises and drops m_showing
    // itself.
    m_showing = false;
    m_changed = false;
    selectRow(codigo);
}

void TFrmCadastro::showNew()
{
    m_showing = true;
    // An empty Form has original.codigo 0, which marks a new employee, ativo true and an unchanged
    // photo.
    m_form = {};
    edtNome->clear();
    edtSenha->clear();
    lblSenha->setText(QStringLiteral("De 1 a 5 caracteres, só deste funcionário."));
    chkAtivo->setChecked(true);
    btnSemSenha->setEnabled(false);
    showPhoto({});
    btnExcluir->setEnabled(false);
    // Disabled here; showEmployee enables it again.
    btnHorarioBanco->setEnabled(false); // a schedule belongs to a saved employee
    // Code 0 reads nothing and only clears the document fields.
    showDocuments(0);
    m_showing = false;
    m_changed = false;
    selectRow(0);
}

void TFrmCadastro::showDocuments(int codigo)
{
    // Reset first, so a failed read or no match leaves blank fields and not the previous
    // employee's documents.
    m_documents = {};
    if (codigo != 0) {
        guarded([&] {
            // Every employee's documents are read and the matching entry is kept; with duplicate
            // codes, the last one wins.
            for (const FuncionarioDocumentos& each : LegalGateway(m_dm).funcionarios()) {
                if (each.codigo == codigo)
                    m_documents = each;
            }
        });
    }
    edtCpf->setText(m_documents.cpf);
    // A null date prints as an empty string, leaving the field blank.
    edtAdmissao->setText(m_documents.admissao.toString(QStringLiteral("dd/MM/yyyy")));
    edtCargo->setText(m_documents.cargo);
}

QString TFrmCadastro::documentsProblem() const
{
    // The CPF's check digits are the server's to refuse, with the field named.
    const QString admission = edtAdmissao->text().trimmed();
    // An empty admission date is allowed. Anything else must parse as dd/MM/yyyy, so a day past
    // the month's end is refused here.
    if (!admission.isEmpty() &&
        !QDate::fromString(admission, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("Data de admissão inválida: \"%1\" (use dd/mm/aaaa).").arg(admission);
    return {};
}

void TFrmCadastro::showPhoto(const QByteArray& photo)
{
    QPixmap picture;
    // Empty bytes give an empty pixmap, which clears the label.
    if (!photo.isEmpty())
        picture.loadFromData(photo); // bytes that are no picture give an empty picture
    imgFoto->setPixmap(picture);
}

void TFrmCadastro::markChanged()
{
    // Edits by code, made while m_showing is set, never count as the user's.
    if (!m_showing)
        m_changed = true;
}

bool TFrmCadastro::leaveForm()
{
    // An untouched form leaves without a question.
    if (!m_changed)
        return true;
    // No is the default answer, so the edits are kept unless the user chooses Yes.
    return messages().show({this, QMessageBox::Question, QStringLiteral("Cadastro"),
                            QStringLiteral("As alterações deste funcionário ainda não foram "
                                           "salvas. Deseja descartá-las?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) ==
           QMessageBox::Yes;
}

void TFrmCadastro::tell(const QString& text)
{
    showExclamation(this, Attention, text);
}

void TFrmCadastro::NovoClick()
{
    if (!leaveForm())
        return;
    showNew();
    edtNome->setFocus();
}

void TFrmCadastro::SalvarClick()
{
    // Only these fields are gathered here; the photo is already in m_form, put there by FotoClick
    // or SemFotoClick.
    m_form.nome = edtNome->text();
    m_form.senha = edtSenha->text();
    m_form.ativo = chkAtivo->isChecked();
    // The documents are checked before anything is saved, so a bad date leaves both the employee
    // and the documents unwritten.
    const QString problem = documentsProblem();
    if (!problem.isEmpty()) {
        tell(problem);
        return;
    }
    EmployeeRegistry::Outcome outcome;
    // When guarded returns false, the form stays as the user left it.
    if (!guarded([&] { outcome = myFuncionarios->save(m_form); }))
        return;
    switch (outcome.kind) {
    case EmployeeRegistry::Outcome::Saved: {
        // The CPF is reduced to digits before it is compared with the stored one and before it is
        // written.
        const QString cpf = LegalGateway::digits(edtCpf->text());
        const QDate admission =
            QDate::fromString(edtAdmissao->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QString title = edtCargo->text().trimmed();
        // The server journals every change of the documents: none is written when none was made.
        const QStringList typed{edtCpf->text(), edtAdmissao->text(), edtCargo->text()};
        // When all three are unchanged, || skips the write and the documents count as saved.
        const bool documentsSaved =
            (cpf == m_documents.cpf && admission == m_documents.admissao &&
             title == m_documents.cargo) ||
            guarded(
                [&] { LegalGateway(m_dm).saveDocumentos(outcome.codigo, cpf, admission, title); });
        m_changed = false;
        // This rereads the list and shows the saved employee, including a new one under the code
        // it was just given.
        readList(outcome.codigo);
        if (!documentsSaved) {
            // The employee was saved; the refused documents stay in the form to be put right.
            edtCpf->setText(typed[0]);
            edtAdmissao->setText(typed[1]);
            edtCargo->setText(typed[2]);
            // Set after readList, so leaving the form still asks about the refused documents.
            m_changed = true;
        }
        break;
    }
    case EmployeeRegistry::Outcome::Refused:
        tell(outcome.message);
        break;
    case EmployeeRegistry::Outcome::ChangedElsewhere:
        tell(outcome.message);
        m_changed = false;
        // The stored employee replaces the form. m_changed is cleared first so those values are
        // not marked as edits.
        readList(outcome.codigo);
        break;
    }
}

void TFrmCadastro::SemSenhaClick()
{
    const int codigo = currentCode();
    // Code 0 is a new employee, which has no stored password to remove.
    if (codigo == 0)
        return;
    if (messages().show({this, QMessageBox::Question, QStringLiteral("Cadastro"),
                         QStringLiteral("Deseja remover a senha deste funcionário? Ele não "
                                        "conseguirá bater o ponto até receber uma senha nova. "
                                        "As batidas já registradas não mudam."),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    EmployeeRegistry::Outcome outcome;
    // The stored record is passed, not the form's edits. Any Outcome other than Saved carries a
    // message.
    if (!guarded([&] { outcome = myFuncionarios->removePassword(m_form.original); }))
        return;
    if (outcome.kind != EmployeeRegistry::Outcome::Saved)
        tell(outcome.message);
    m_changed = false;
    // The reread drops any other unsaved edits in the form.
    readList(codigo);
}

void TFrmCadastro::CancelarClick()
{
    // Cleared first; the form is then refilled from what is stored.
    m_changed = false;
    if (currentCode() == 0)
        showNew();
    else
        showEmployee(currentCode());
}

void TFrmCadastro::ExcluirClick()
{
    const int codigo = currentCode();
    if (codigo == 0)
        return;
    bool punched = false;
    // Punches are checked before asking, so the user is offered only what can be done.
    if (!guarded([&] { punched = myFuncionarios->hasPunches(codigo); }))
        return;
    if (punched) {
        // Deleting would leave the punches without an employee: deactivation keeps them.
        const auto answer = messages().show(
            {this, QMessageBox::Question, Exclusion,
             QStringLiteral("Este funcionário tem batidas registradas e não pode ser excluído. "
                            "Deseja desativá-lo?\n\nDesativado, ele sai das listas de "
                            "funcionários para escolher, na alteração do ponto e nos relatórios, "
                            "e não bate mais o ponto no terminal. As batidas dele são mantidas, "
                            "e os documentos de todos os funcionários (relatório e planilha) de "
                            "períodos com batidas dele continuam a incluí-lo."),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        if (answer != QMessageBox::Yes)
            return;
        // m_showing is raised so that toggled does not mark the form changed.
        m_showing = true;
        chkAtivo->setChecked(false);
        m_showing = false;
        // The stored name, an empty password (kept), ativo false and an unchanged photo. Other
        // unsaved edits in the form are dropped, not saved.
        EmployeeRegistry::Form deactivation{
            m_form.original, m_form.original.nome, {}, false, std::nullopt};
        m_form = deactivation;
        m_changed = false;
        EmployeeRegistry::Outcome outcome;
        // The user is told only when the save ran and was not Saved.
        if (guarded([&] { outcome = myFuncionarios->save(deactivation); }) &&
            outcome.kind != EmployeeRegistry::Outcome::Saved)
            tell(outcome.message);
        readList(codigo);
        return;
    }
    if (messages().show({this, QMessageBox::Question, Exclusion,
                         QStringLiteral("Deseja excluir este funcionário?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
        return;
    EmployeeRegistry::Removal removal = EmployeeRegistry::Removal::Removed;
    // Punches can arrive between the check and the removal, and remove then refuses with
    // HasPunches.
    if (!guarded([&] { removal = myFuncionarios->remove(codigo); }))
        return;
    if (removal == EmployeeRegistry::Removal::HasPunches)
        tell(QStringLiteral("Foram registradas batidas deste funcionário enquanto você "
                            "confirmava: ele não foi excluído."));
    else if (removal == EmployeeRegistry::Removal::Gone)
        tell(QStringLiteral("Este funcionário já tinha sido excluído em outra estação."));
    m_changed = false;
    // After a refusal the same employee stays shown; otherwise the list goes back to its first
    // row.
    readList(removal == EmployeeRegistry::Removal::HasPunches ? codigo : 0);
}

void TFrmCadastro::FotoClick()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when the Pictures folder is missing.
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    const QString path =
        messages().openFileName(this, QStringLiteral("Escolher a foto do funcionário"), folder,
                                QStringLiteral("Fotos (*.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    // fromFile makes every check and returns the JPEG or the text to show.
    const PhotoImport::Result photo = PhotoImport::fromFile(path);
    if (!photo.ok()) {
        tell(photo.error);
        return;
    }
    // Kept only in m_form until Salvar writes it.
    m_form.foto = photo.jpeg;
    showPhoto(photo.jpeg);
    m_changed = true;
}

void TFrmCadastro::SemFotoClick()
{
    // A null array means the photo is removed, which is distinct from nullopt, meaning unchanged.
    m_form.foto = QByteArray();
    showPhoto({});
    m_changed = true;
}

void TFrmCadastro::SalvarEmpresaClick()
{
    // The name is trimmed before it is written, and the edit then shows the trimmed text.
    const QString name = edtEmpresa->text().trimmed();
    if (!guarded([&] { ConfiguracaoGateway(m_dm).saveCompanyName(name); }))
        return;
    edtEmpresa->setText(name);
    // The data module is also given the new name.
    m_dm.setConfiguracaoNome(name);
    messages().show({this, QMessageBox::Information, QStringLiteral("Cadastro"),
                     QStringLiteral("O nome da empresa foi gravado."), QMessageBox::Ok,
                     QMessageBox::Ok});
}

void TFrmCadastro::HorarioBancoClick()
{
    // The button is disabled for a new employee, and this check repeats the rule.
    if (currentCode() == 0)
        return;
    // Opened modally with the saved employee's code and stored name.
    TFrmHorarioBanco window(m_dm, currentCode(), m_form.original.nome, this);
    window.exec();
}

void TFrmCadastro::HorariosClick()
{
    TFrmHorarios window(m_dm, this);
    window.exec();
}

void TFrmCadastro::FeriadosClick()
{
    TFrmFeriados window(m_dm, this);
    window.exec();
}

void TFrmCadastro::LegaisClick()
{
    TFrmEmpresaLegal window(m_dm, this);
    window.exec();
}

void TFrmCadastro::done(int result)
{
    // Every closing path passes through here, including reject; declining the question keeps the
    // window open.
    if (!leaveForm())
        return;
    QDialog::done(result);
}
