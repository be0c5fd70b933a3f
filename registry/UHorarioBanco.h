#pragma once
// Windows floor (registry/): an employee's schedule history and hour bank.

#include "db/ScheduleData.h"

#include <QDialog>
#include <QVector>

class TDM;
class Panel;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// One employee's schedules by date, the bank's on and off switches by date and the bank's
// manual movements, each in its grid with what adds a row below it. Opened from the registry
// for the employee chosen there, on its supervisor's connection.
class TFrmHorarioBanco : public QDialog
{
    Q_OBJECT

public:
    TFrmHorarioBanco(TDM& dm, int employee, const QString& name, QWidget* parent = nullptr);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QLabel* lblFuncionario = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QTableWidget* gridHorarios = nullptr;
    QDateEdit* dtHorario = nullptr;
    QComboBox* cbHorario = nullptr;
    QPushButton* btnAtribuir = nullptr;
    QPushButton* btnDesatribuir = nullptr;

    QGroupBox* GroupBox2 = nullptr;
    QTableWidget* gridBanco = nullptr;
    QDateEdit* dtBanco = nullptr;
    QComboBox* cbSituacao = nullptr; // Ativo, Desativado
    QPushButton* btnSituacao = nullptr;
    QPushButton* btnExcluirSituacao = nullptr;
    QLabel* lblHoje = nullptr;

    QGroupBox* GroupBox3 = nullptr;
    QTableWidget* gridLancamentos = nullptr;
    QDateEdit* dtLancamento = nullptr;
    QLineEdit* edtHoras = nullptr;
    QLineEdit* edtMotivo = nullptr;
    QPushButton* btnLancar = nullptr;
    QPushButton* btnExcluirLancamento = nullptr;

private slots:
    void AtribuirClick();
    void DesatribuirClick();
    void SituacaoClick();
    void ExcluirSituacaoClick();
    void LancarClick();
    void ExcluirLancamentoClick();

private:
    void buildSchedules();
    void buildBank();
    void buildMovements();
    void readSchedules();
    void readSwitches();
    void readMovements();
    bool ask(const QString& title, const QString& question);
    void tell(const QString& text);

    QVector<ScheduleAssignment> m_assignments;
    QVector<BankSwitch> m_switches;
    int m_employee;
    TDM& m_dm;
};
