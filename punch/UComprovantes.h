#pragma once
// Windows floor (punch/): the employee's receipts at the terminal.

#include "db/DocumentGateway.h"

#include <QDialog>

class TDM;
class Panel;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class QToolButton;

// The receipts of the last 48 hours: the employee types the password and sees the list, one
// receipt's fields, and previews (to print or save as PDF) or saves them all. The list is
// cleared a minute after the last use, so that nobody else reads it at the kiosk.
class TFrmComprovantes : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClearAfterMs = 60000;

    explicit TFrmComprovantes(TDM& dm, QWidget* parent = nullptr);
    ~TFrmComprovantes() override;

    Panel* PanelTitulo = nullptr;
    Panel* PanelFechar = nullptr;
    QLabel* lblSenha = nullptr;
    QLineEdit* edtSenha = nullptr;
    QToolButton* btnConsultar = nullptr;
    QTableWidget* gridComprovantes = nullptr;
    QLabel* lblSituacao = nullptr; // how many, or that there are none
    QLabel* lblDetalhe = nullptr;  // the current receipt's fields
    QToolButton* btnVisualizar = nullptr;
    QToolButton* btnSalvar = nullptr;
    QTimer* clearTimer = nullptr;

    const QVector<PunchReceipt>& receipts() const { return m_receipts; }

private slots:
    void btnConsultarClick();
    void btnVisualizarClick();
    void btnSalvarClick();
    void clearReceipts();

private:
    // consulted: the list is a lookup's answer, and an empty one says so.
    void showReceipts(const QVector<PunchReceipt>& receipts, bool consulted = false);
    void showCurrent();

    QVector<PunchReceipt> m_receipts;
    EmployerRecord m_employer;
    TDM& m_dm;
};
