#pragma once
// Windows floor (correction/): the punch correction window.

#include "correction/PunchEditModel.h"
#include "timesheet/PeriodSheets.h"

#include <QDialog>
#include <QString>

#include <optional>

class TDM;
class DaySheetModel;
class EmployeeList;
class EmployeeLookupEdit;
class Panel;
class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

// Punch correction: the punches of one employee in one period, editable one by one, and the
// day sheet of that period with its total.
class TFrmAlteracaoPonto : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAlteracaoPonto(TDM& dm, QWidget* parent = nullptr);

    QString tothorasrel;

    PunchEditModel* tbponto = nullptr;
    DaySheetModel* myPontoTmp = nullptr;
    EmployeeList* myCarro = nullptr;

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QTableView* CRDBGrid1 = nullptr;
    QWidget* JvDBNavigator1 = nullptr;
    QToolButton* navEdit = nullptr;
    QToolButton* navPost = nullptr;
    QToolButton* navCancel = nullptr;
    QToolButton* navRefresh = nullptr;
    QTableView* CRDBGrid2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* LabelOpPagarTipoAberto = nullptr;
    EmployeeLookupEdit* RxLookupEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* DTI = nullptr;
    QLabel* Label3 = nullptr;
    QDateEdit* DTF = nullptr;
    QToolButton* TSpeedButton = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QToolButton* SpeedButtonPlanilha = nullptr;  // "&Exportar planilha"
    QToolButton* SpeedButtonHistorico = nullptr; // "&Histórico"
    QToolButton* SpeedButtonApuracao = nullptr;  // "&Apuração"
    QMenu* popmenu1 = nullptr;
    QAction* ExcluirRegistro1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void TSpeedButtonClick();
    void ExcluirRegistro1Click();
    void Panel5Click();
    void SpeedButtonPlanilhaClick();
    void SpeedButtonHistoricoClick();
    void SpeedButtonApuracaoClick();

private:
    // Why a punch is changed, inserted or deleted, asked before it is written: 5 to 150
    // characters, or nothing when the user gives up.
    std::optional<QString> askReason(PunchEditModel::Change change);
    // The title band with its close panel.
    void buildTitle();
    // The punch grid with its pop-up menu.
    void buildPunchGrid();
    // The navigator under the punch grid and the export button beside it.
    void buildNavigator();
    // The day sheet grid.
    void buildDaySheetGrid();
    // The band at the foot: employee, period, search and the period total.
    void buildSearchBand();
    // Buttons, grid and models to their handlers.
    void connectHandlers();
    void FormCreate();
    void FormClose();
    bool CRDBGrid1KeyDown(QKeyEvent* event);
    void showCurrentPunch();
    void updateNavigator();
    void placeTotal();
    // Takes a cell editor's text and saves the row in edit; false (reported) when that failed.
    bool postPendingEdit();
    void cancelEdit();

    EmployeeSheet m_searched; // the day sheet the last search read back, for the spreadsheet
    bool m_syncing = false;
    bool m_refused = false; // a typed value was refused while taking the cell editor
    TDM& m_dm;
    QDate m_searchFirst, m_searchLast; // the period of the last search
};
