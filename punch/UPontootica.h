#pragma once
// Windows floor (punch/): the punch terminal.

#include "db/Clock.h"

#include <QDateTime>
#include <QDialog>

class TDM;
class MultiSortProxy;
class Panel;
class PunchList;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;

// The punch terminal: an employee types the password and punches; the window shows the punch
// and the day's punches of that password, re-read every 15 seconds.
class TFrmPontootica : public QDialog
{
    Q_OBJECT

public:
    static constexpr int RefreshIntervalMs = 15000;
    // How long a punch's receipt stays beside the detail area.
    static constexpr int ReceiptShowMs = 10000;

    // The clock is the workstation's: the server's time is shown from its offset to it.
    explicit TFrmPontootica(TDM& dm, QWidget* parent = nullptr, const Clock& clock = systemClock());
    ~TFrmPontootica() override;

    int exec() override; // opens maximised

    PunchList* MyPonto = nullptr;
    QTimer* refreshTimer = nullptr;
    QTimer* clockTimer = nullptr;

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* TSpeedButton = nullptr;
    QToolButton* TSpeedButton11 = nullptr;
    QToolButton* btnCadastro = nullptr;
    QToolButton* btnComprovantes = nullptr;
    QLabel* lblRelogio = nullptr;      // the server's date and time, running
    QLabel* lblAvisoRelogio = nullptr; // shown when this workstation's clock is off
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* DBText1 = nullptr;
    QLabel* DBText2 = nullptr;
    QLabel* DBText3 = nullptr;
    QLabel* DBImage1 = nullptr;
    QFrame* frmComprovante = nullptr; // the last punch's receipt, for ReceiptShowMs
    QLabel* lblComprovanteTitulo = nullptr;
    QLabel* lblComprovante = nullptr;
    QTimer* receiptTimer = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QTableView* CRDBGrid1 = nullptr;
    QLabel* CRDBGrid1Status = nullptr;
    Panel* Panel4 = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void SpeedButton2Click();
    void TSpeedButtonClick();
    void TSpeedButton11Click();
    void btnCadastroClick();
    void btnComprovantesClick();
    void Panel5Click();
    void autoRefresh();

private:
    // The title band with its close panel.
    void buildTitle();
    // The band of the password edit and the buttons.
    void buildButtonBand();
    // The detail area: name, date, time and photo of the current punch.
    void buildDetailArea();
    // The day's punches of the password, with the status line under them.
    void buildPunchGrid();
    // The band at the foot.
    void buildFooter();
    // Buttons, timer, grid and list to their handlers.
    void connectHandlers();
    void FormCreate();
    void FormClose();
    bool CRDBGrid1KeyDown(QKeyEvent* event);
    QList<QWidget*> detailControls() const;
    void showCurrentPunch();
    void showCurrentInGrid();
    void updateStatusLine();
    void showServerClock();
    // The receipt of the punch just stored, for some seconds; nothing when there is none.
    void showReceipt();
    void placeReceipt();

    MultiSortProxy* m_sorted = nullptr;
    struct PhotoShown
    {
        int id = -1; // none yet
        QDateTime stamp;
        bool operator==(const PhotoShown&) const = default;
    };
    PhotoShown m_photoShown;
    TDM& m_dm;
    const Clock& m_clock;
};
