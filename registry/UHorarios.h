#pragma once
// Windows floor (registry/): the registry of work schedules.

#include "db/ScheduleData.h"

#include <QDialog>
#include <QVector>

#include <array>

class TDM;
class Panel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Every schedule in a grid, its weekdays summed up; the chosen one's code, description and
// the pairs of each weekday in a form below. Opened from the registry, on its supervisor's
// connection.
class TFrmHorarios : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmHorarios(TDM& dm, QWidget* parent = nullptr);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QTableWidget* gridHorarios = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtDescricao = nullptr;
    std::array<QLineEdit*, 7> edtDias{}; // Monday first
    QPushButton* btnNovo = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnExcluir = nullptr;

    // The schedule in the form; empty for a new one.
    QString currentCode() const { return m_code; }

protected:
    void done(int result) override;

private slots:
    void NovoClick();
    void SalvarClick();
    void CancelarClick();
    void ExcluirClick();

private:
    void buildForm();
    void readList(const QString& code);
    void showSchedule(const QString& code);
    void showNew();
    bool leaveForm(); // false when the user keeps unsaved changes
    void markChanged();

    QVector<HorarioRow> m_schedules;
    QString m_code;
    bool m_changed = false;
    bool m_showing = false; // the form is being filled, not edited
    TDM& m_dm;
};
