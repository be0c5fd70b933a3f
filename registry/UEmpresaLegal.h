#pragma once
// Windows floor (registry/): the employer's identification for the legal records, and the AFD
// and the AEJ of a period written from it.

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>

class TDM;
class Panel;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// What the window asks of the legal files' writer, and what it tells.
struct LegalFileRequest
{
    bool afd = true; // else the AEJ
    QDate first;
    QDate last;
    QString folder;
    QString certificate; // empty: not signed
    QString password;
};

struct LegalFileWritten
{
    QString path;
    QString signaturePath;
    QStringList warnings;
};

// The files are made by the legal records' floor, which this one does not reach: the
// application installs the writer at start. It throws AppError with what failed.
using LegalFileWriter = std::function<LegalFileWritten(TDM&, const LegalFileRequest&)>;
void setLegalFileWriter(LegalFileWriter writer);

// The employer's documents, the program's INPI number and its developer, saved as one row;
// below, a period and the buttons that write its AFD or AEJ into a chosen folder, signed when
// a certificate is given. Opened from the registry, on its supervisor's connection.
class TFrmEmpresaLegal : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmEmpresaLegal(TDM& dm, QWidget* parent = nullptr);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cmbTipo = nullptr;
    QLineEdit* edtDocumento = nullptr;
    QComboBox* cmbObra = nullptr; // none, CNO or CAEPF
    QLineEdit* edtObra = nullptr;
    QLineEdit* edtRazao = nullptr;
    QLineEdit* edtLocal = nullptr;
    QLineEdit* edtInpi = nullptr;
    QLineEdit* edtDesenvolvedor = nullptr;
    QLineEdit* edtDesenvolvedorNome = nullptr;
    QPushButton* btnSalvar = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QLineEdit* edtCertificado = nullptr;
    QPushButton* btnCertificado = nullptr;
    QLineEdit* edtSenha = nullptr;
    QPushButton* btnAfd = nullptr;
    QPushButton* btnAej = nullptr;

private slots:
    void SalvarClick();
    void CertificadoClick();
    void AfdClick();
    void AejClick();

private:
    void readEmployer();
    void writeFile(bool afd);

    TDM& m_dm;
};
