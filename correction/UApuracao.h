#pragma once
// Windows floor (correction/): the payroll clerk's numbers of one employee and period.

#include "timesheet/Apuracao.h"

#include <QDialog>

class Panel;
class QLabel;
class QTableWidget;

// Read-only: one line a date of the period (also those without marks) with the day's kind,
// expected and worked hours, night hours, overtime, missing hours, the hour bank's balance
// and the flags in words; the totals on the last line and the bank's balance at the foot.
class TFrmApuracao : public QDialog
{
    Q_OBJECT

public:
    TFrmApuracao(const QString& employee, const QDate& first, const QDate& last,
                 const ApuracaoResult& result, QWidget* parent = nullptr);

    enum Column
    {
        ColData,
        ColTipo,
        ColPrevisto,
        ColTrabalhado,
        ColNoturno,
        ColNoturnoReduzido,
        ColTrabalhadoReducao,
        ColExtra50,
        ColExtra100,
        ColFaltante,
        ColBanco,
        ColOcorrencias,
        ColumnCount
    };

    // A duration as the window shows it: "8:48", "1:42:51" when it has seconds, "-6:35:09";
    // empty for zero.
    static QString durationText(qint64 seconds);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QTableWidget* Grid = nullptr;
    QLabel* LabelBanco = nullptr;
};
