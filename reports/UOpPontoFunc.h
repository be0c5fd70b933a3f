#pragma once
// Windows floor (reports/): the period report options window.

#include <QDialog>
#include <QString>

class TDM;
struct EmployeeSheet;
class EmployeeList;
class EmployeeLookupEdit;
class PeriodSheets;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The period report options window: one employee or all and a period, then the report's
// preview; or the same day sheets as a spreadsheet file; or the monthly timesheet's preview.
class TOpPontoFunc : public QDialog
{
    Q_OBJECT

public:
    explicit TOpPontoFunc(TDM& dm, QWidget* parent = nullptr);
    ~TOpPontoFunc() override;

    QString tothorasrel; // the period total text of the last build

    EmployeeList* MyCarro = nullptr;
    QLabel* OpPagarTipoAberto = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    EmployeeLookupEdit* RxLookupEdit1 = nullptr;
    QDateEdit* DTI = nullptr;
    QDateEdit* DTF = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* CheckBoxTodos = nullptr;    // "Todos os funcionários"
    QPushButton* BitBtnPlanilha = nullptr; // "&Exportar planilha"
    QPushButton* BitBtnEspelho = nullptr;  // "Espe&lho de ponto"

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private slots:
    void BitBtn1Click();
    void BitBtnPlanilhaClick();
    void BitBtnEspelhoClick();

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    // The day sheet of the list's current employee; no rows when the period has no punches.
    // Throws AppError.
    EmployeeSheet currentEmployeeSheet();
    void oneEmployeeReport();
    void everyEmployeeReport();
    // Builds the day sheet of everyone with punches in the period, one after another, in a
    // progress window with Cancel; false when the user cancelled. Throws AppError.
    bool buildEveryone(PeriodSheets& sheets);

    bool m_shown = false;
    TDM& m_dm;
};

// The open options window, while it is open.
extern TOpPontoFunc* OpPontoFunc;
