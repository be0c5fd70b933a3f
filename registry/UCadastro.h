#pragma once
// Windows floor (registry/): the registry of employees and the company's name.

#include "registry/EmployeeRegistry.h"

#include "db/LegalGateway.h"

#include <QDialog>

class TDM;
class Panel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The registry: every employee in a grid; the chosen one's name, password, active mark and
// photo in a form below, and the way to that employee's schedules and hour bank; the
// company's name, the schedules and the holidays at the foot. Reached from the terminal behind
// the release dialog's access code.
class TFrmCadastro : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCadastro(TDM& dm, QWidget* parent = nullptr);

    EmployeeRegistry* myFuncionarios = nullptr;

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QTableView* CRDBGrid1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLabel* lblSenha = nullptr; // says what an empty password means
    QPushButton* btnSemSenha = nullptr;
    QCheckBox* chkAtivo = nullptr;
    // The documents of the legal files, kept beside the employee's row.
    QLineEdit* edtCpf = nullptr;
    QLineEdit* edtAdmissao = nullptr; // dd/mm/aaaa, empty when unknown
    QLineEdit* edtCargo = nullptr;
    QLabel* imgFoto = nullptr;
    QPushButton* btnFoto = nullptr;
    QPushButton* btnSemFoto = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnHorarioBanco = nullptr; // the chosen employee's schedules and hour bank
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* edtEmpresa = nullptr;
    QPushButton* btnSalvarEmpresa = nullptr;
    QPushButton* btnHorarios = nullptr;
    QPushButton* btnFeriados = nullptr;
    QPushButton* btnLegais = nullptr; // the employer's identification, the AFD and the AEJ

    // The employee in the form: 0 for a new one.
    int currentCode() const { return m_form.original.codigo; }
    // The photo as the form will store it (null when none).
    QByteArray formPhoto() const;

protected:
    void done(int result) override;

private slots:
    void NovoClick();
    void SalvarClick();
    void CancelarClick();
    void ExcluirClick();
    void FotoClick();
    void SemFotoClick();
    void SemSenhaClick();
    void SalvarEmpresaClick();
    void HorarioBancoClick();
    void HorariosClick();
    void FeriadosClick();
    void LegaisClick();

private:
    // The title band with its close panel.
    void buildTitle();
    // The grid of every employee.
    void buildGrid();
    // The current employee's fields, photo and buttons.
    void buildEmployeeForm();
    // The company's name and its button.
    void buildCompanyBand();
    // Buttons, fields and grid to their handlers.
    void connectHandlers();
    void FormCreate();
    void showEmployee(int codigo);
    void showNew();
    void showPhoto(const QByteArray& photo);
    void readList(int codigo);
    void selectRow(int codigo);
    bool leaveForm(); // false when the user keeps unsaved changes
    bool formChanged() const;
    void markChanged();
    void tell(const QString& text);
    void showDocuments(int codigo);
    // Why the typed documents cannot be saved; empty when they can.
    QString documentsProblem() const;

    EmployeeRegistry::Form m_form;
    FuncionarioDocumentos m_documents; // as read, to save only a change
    bool m_changed = false;
    bool m_showing = false; // the form is being filled, not edited
    TDM& m_dm;
};
