/*
 * Loads the employer's row when the window opens, saves it back from the form, and writes the AFD
 * or the AEJ of a period through a writer installed once for the process. readEmployer fills the
 * fields from LegalGateway, and SalvarClick builds an EmpresaRow from them and then reads it back,
 * so the form always shows the row as stored. writeFile checks the period, asks for a folder,
 * hands a LegalFileRequest to the installed writer and reports the written path, the signature and
 * any warnings. Every gateway or writer call runs inside guarded, and a false return stops the
 * handler at that step.
 */
#include "registry/UEmpresaLegal.h"

#include "db/LegalGateway.h"
#include "registry/RegistryLook.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using RegistryLook::button;
using RegistryLook::edit;

// Bold 13-pixel label placed at a point; the size is passed empty, so placedLabel decides it.
QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    return placedLabel(parent, QString::fromLatin1(name), text, QRect(at, QSize()),
                       pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
}

// Every document number SalvarClick saves goes through this, so what is stored is
// LegalGateway::digits of the typed text, not the text itself.
QString digitsOf(const QLineEdit* edit)
{
    return LegalGateway::digits(edit->text());
}

// A function-local static, built on first use, so there is one writer for the whole process; it is
// an empty std::function until setLegalFileWriter fills it, and writeFile tests for that before
// calling it.
LegalFileWriter& writer()
{
    static LegalFileWriter installed;
    return installed;
}

} // namespace

void setLegalFileWriter(LegalFileWriter installed)
{
    // Replaces any writer already installed; windows opened later call the new one.
    writer() = std::move(installed);
}

TFrmEmpresaLegal::TFrmEmpresaLegal(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    RegistryLook::dialog(this, QStringLiteral("FrmEmpresaLegal"), QSize(700, 560));
    const TitleBand title =
        titleBand(this, QStringLiteral("Registros legais"), QStringLiteral("Panel5"),
                  {.height = 50, .fontPixels = 29, .closeWidth = 56, .raisedBevel = true});
    Panel1 = title.band;
    Panel5 = title.close;
    Panel1->setGeometry(0, 0, width(), 50);

    GroupBox1 = new QGroupBox(QStringLiteral("Empregador:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 56, 690, 300);
    label(GroupBox1, "lblDocumento", QStringLiteral("Documento"), {10, 24});
    cmbTipo = new QComboBox(GroupBox1);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo->addItems({QStringLiteral("CNPJ"), QStringLiteral("CPF")});
    cmbTipo->setGeometry(10, 42, 80, 24);
    edtDocumento = edit(GroupBox1, QStringLiteral("edtDocumento"), QRect(96, 42, 180, 24), 18);
    label(GroupBox1, "lblObra", QStringLiteral("CNO ou CAEPF (se houver)"), {300, 24});
    cmbObra = new QComboBox(GroupBox1);
    cmbObra->setObjectName(QStringLiteral("cmbObra"));
    cmbObra->addItems({QStringLiteral("Nenhum"), QStringLiteral("CNO"), QStringLiteral("CAEPF")});
    cmbObra->setGeometry(300, 42, 90, 24);
    edtObra = edit(GroupBox1, QStringLiteral("edtObra"), QRect(396, 42, 180, 24), 18);
    label(GroupBox1, "lblRazao", QStringLiteral("Razão social ou nome"), {10, 74});
    edtRazao = edit(GroupBox1, QStringLiteral("edtRazao"), QRect(10, 92, 666, 24), 150);
    label(GroupBox1, "lblLocal", QStringLiteral("Local de trabalho (endereço)"), {10, 122});
    edtLocal = edit(GroupBox1, QStringLiteral("edtLocal"), QRect(10, 140, 666, 24), 100);
    label(GroupBox1, "lblInpi", QStringLiteral("Registro do programa no INPI"), {10, 170});
    edtInpi = edit(GroupBox1, QStringLiteral("edtInpi"), QRect(10, 188, 200, 24), 17);
    label(GroupBox1, "lblDesenvolvedor", QStringLiteral("CNPJ ou CPF do desenvolvedor"),
          {230, 170});
    edtDesenvolvedor =
        edit(GroupBox1, QStringLiteral("edtDesenvolvedor"), QRect(230, 188, 200, 24), 18);
    label(GroupBox1, "lblDesenvolvedorNome", QStringLiteral("Nome do desenvolvedor"), {10, 218});
    edtDesenvolvedorNome =
        edit(GroupBox1, QStringLiteral("edtDesenvolvedorNome"), QRect(10, 236, 420, 24), 150);
    btnSalvar = button(GroupBox1, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar"),
                       QStyle::SP_DialogSaveButton, QRect(556, 258, 120, 30));

    GroupBox2 = new QGroupBox(QStringLiteral("Arquivos para a fiscalização:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(5, 362, 690, 190);
    label(GroupBox2, "lblInicio", QStringLiteral("De"), {10, 24});
    dtInicio = datePicker(GroupBox2, QStringLiteral("dtInicio"), QRect(10, 42, 120, 24));
    label(GroupBox2, "lblFim", QStringLiteral("Até"), {140, 24});
    dtFim = datePicker(GroupBox2, QStringLiteral("dtFim"), QRect(140, 42, 120, 24));
    // The period starts on the first day of the current month and ends today, so on the 17th of a
    // month it covers 17 days.
    const QDate today = QDate::currentDate();
    dtInicio->setDate(QDate(today.year(), today.month(), 1));
    dtFim->setDate(today);
    label(GroupBox2, "lblCertificado", QStringLiteral("Certificado para assinar (.pfx, opcional)"),
          {10, 74});
    edtCertificado = edit(GroupBox2, QStringLiteral("edtCertificado"), QRect(10, 92, 420, 24), 500);
    btnCertificado = button(GroupBox2, QStringLiteral("btnCertificado"), QStringLiteral("..."),
                            QStyle::SP_DirOpenIcon, QRect(436, 90, 40, 28));
    label(GroupBox2, "lblSenha", QStringLiteral("Senha do certificado"), {486, 74});
    edtSenha = edit(GroupBox2, QStringLiteral("edtSenha"), QRect(486, 92, 190, 24), 200);
    edtSenha->setEchoMode(QLineEdit::Password);
    btnAfd = button(GroupBox2, QStringLiteral("btnAfd"), QStringLiteral("Gerar &AFD..."),
                    QStyle::SP_DialogSaveButton, QRect(10, 140, 160, 30));
    btnAej = button(GroupBox2, QStringLiteral("btnAej"), QStringLiteral("Gerar A&EJ..."),
                    QStyle::SP_DialogSaveButton, QRect(180, 140, 160, 30));
    ignoreEnterAndEscape(this); // closed by its "X" and its frame, written by its buttons

    connect(Panel5, &Panel::clicked, this, &QDialog::reject);
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmEmpresaLegal::SalvarClick);
    connect(btnCertificado, &QPushButton::clicked, this, &TFrmEmpresaLegal::CertificadoClick);
    connect(btnAfd, &QPushButton::clicked, this, &TFrmEmpresaLegal::AfdClick);
    connect(btnAej, &QPushButton::clicked, this, &TFrmEmpresaLegal::AejClick);
    // Runs last, once every field exists; a failed read or a missing row leaves the fields as
    // built.
    readEmployer();
}

void TFrmEmpresaLegal::readEmployer()
{
    std::optional<EmpresaRow> row;
    // Both a failed read and a table with no row yet return here, with the form left empty.
    if (!guarded([&] { row = LegalGateway(m_dm).empresa(); }) || !row)
        return;
    // tipo 2 selects the second item (CPF) and any other value selects CNPJ, the reverse of the
    // mapping in SalvarClick.
    cmbTipo->setCurrentIndex(row->tipo == 2 ? 1 : 0);
    edtDocumento->setText(row->documento);
    // When both numbers are stored, CNO wins: index 1 for a CNO, 2 for a CAEPF only, 0 when
    // neither is set.
    cmbObra->setCurrentIndex(!row->cno.isEmpty() ? 1 : !row->caepf.isEmpty() ? 2 : 0);
    // Follows the same choice: the CNO when present, else the CAEPF, which may be empty.
    edtObra->setText(row->cno.isEmpty() ? row->caepf : row->cno);
    edtRazao->setText(row->razaoSocial);
    edtLocal->setText(row->localTrabalho);
    edtInpi->setText(row->inpi);
    edtDesenvolvedor->setText(row->desenvolvedor);
    edtDesenvolvedorNome->setText(row->desenvolvedorNome);
}

void TFrmEmpresaLegal::SalvarClick()
{
    EmpresaRow row;
    // The second combo item (CPF) is stored as 2 and CNPJ as 1.
    row.tipo = cmbTipo->currentIndex() == 1 ? 2 : 1;
    // The check digits are the server's to refuse, naming the field.
    row.documento = digitsOf(edtDocumento);
    row.desenvolvedor = digitsOf(edtDesenvolvedor);
    // The type follows the digit count, not cmbTipo: a developer number of 11 digits gets 2, and
    // 14 digits, any other count or an empty field gets 1.
    row.desenvolvedorTipo = row.desenvolvedor.size() == 11 ? 2 : 1; // a CPF's digits
    (cmbObra->currentIndex() == 1 ? row.cno : row.caepf) =
        cmbObra->currentIndex() == 0 ? QString() : digitsOf(edtObra);
    // By now the obra number is in cno when CNO is chosen and otherwise in caepf, which is empty
    // for "Nenhum"; the other of the two is not set here.
    row.razaoSocial = edtRazao->text().trimmed();
    row.localTrabalho = edtLocal->text().trimmed();
    row.inpi = edtInpi->text().trimmed();
    row.desenvolvedorNome = edtDesenvolvedorNome->text().trimmed();
    // On failure the form keeps what was typed, so the user can correct it and save again.
    if (!guarded([&] { LegalGateway(m_dm).saveEmpresa(row); }))
        return;
    // Reading back shows the row as the server stored it, for example document numbers reduced to
    // their digits.
    readEmployer();
    messages().show({this, QMessageBox::Information, QStringLiteral("Registros legais"),
                     QStringLiteral("A identificação do empregador foi gravada."), QMessageBox::Ok,
                     QMessageBox::Ok});
}

void TFrmEmpresaLegal::CertificadoClick()
{
    const QString path =
        messages().openFileName(this, QStringLiteral("Certificado para assinar os arquivos"), {},
                                QStringLiteral("Certificados PKCS#12 (*.pfx *.p12)"));
    // An empty path means the chooser was cancelled, and the typed path is kept.
    if (!path.isEmpty())
        edtCertificado->setText(path);
}

void TFrmEmpresaLegal::AfdClick()
{
    writeFile(true);
}

void TFrmEmpresaLegal::AejClick()
{
    writeFile(false);
}

void TFrmEmpresaLegal::writeFile(bool afd)
{
    // Equal dates pass, which gives a one-day period; only an end date before the start date is
    // refused.
    if (dtFim->date() < dtInicio->date()) {
        showExclamation(this, QStringLiteral("Atenção"),
                        QStringLiteral("A data final vem antes da inicial."));
        return;
    }
    // The layout fixes the file's name: the chooser gives its folder.
    const QString chosen = chooseFileToWrite(
        this, FileWriter::Supervisor,
        afd ? QStringLiteral("Pasta onde gravar o AFD") : QStringLiteral("Pasta onde gravar o AEJ"),
        afd ? QStringLiteral("AFD.txt") : QStringLiteral("AEJ.txt"),
        QStringLiteral("Arquivos de texto (*.txt)"), QStringLiteral("txt"));
    // An empty result means the chooser was cancelled.
    if (chosen.isEmpty())
        return;
    // With no writer installed, the click does nothing and shows no message.
    if (!writer())
        return;
    LegalFileWritten written;
    // Only the folder of the chosen path is passed; the writer names the file itself. The
    // certificate path is trimmed, but the password is passed exactly as typed.
    if (!guarded([&] {
            written = writer()(m_dm, {afd, dtInicio->date(), dtFim->date(),
                                      QFileInfo(chosen).absolutePath(),
                                      edtCertificado->text().trimmed(), edtSenha->text()});
        }))
        return;
    // With a signature and two warnings, the text has the path line, the signature line and two
    // "Atenção" paragraphs, and the box then uses the warning icon.
    QString text = QStringLiteral("Arquivo gravado: %1").arg(written.path);
    if (!written.signaturePath.isEmpty())
        text += QStringLiteral("\nAssinatura: %1").arg(written.signaturePath);
    for (const QString& warning : written.warnings)
        text += QStringLiteral("\n\nAtenção: ") + warning;
    messages().show({this,
                     written.warnings.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                     QStringLiteral("Registros legais"), text, QMessageBox::Ok, QMessageBox::Ok});
}
