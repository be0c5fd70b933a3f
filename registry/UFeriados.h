#pragma once
// Windows floor (registry/): the holidays.

#include <QDialog>

class TDM;
class Panel;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The holidays of a chosen year in a grid; a local one is added below it, any one removed,
// and the national ones of the year added in one step. Opened from the registry, on its
// supervisor's connection.
class TFrmFeriados : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFeriados(TDM& dm, QWidget* parent = nullptr);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QSpinBox* spinAno = nullptr;
    QPushButton* btnNacionais = nullptr;
    QTableWidget* gridFeriados = nullptr;
    QPushButton* btnExcluir = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QDateEdit* dtFeriado = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QPushButton* btnIncluir = nullptr;

private slots:
    void NacionaisClick();
    void IncluirClick();
    void ExcluirClick();

private:
    void readYear();

    TDM& m_dm;
};
