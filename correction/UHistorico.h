#pragma once
// Windows floor (correction/): the history of one employee's marks, from the journal.

#include "db/Journal.h"

#include <QDialog>

class Panel;
class QTableWidget;

// Read-only: for each date of the period, the original marks and every change of them, with
// who made it, from which workstation, when and why, in the journal's order.
class TFrmHistorico : public QDialog
{
    Q_OBJECT

public:
    TFrmHistorico(const QString& employee, const QDate& first, const QDate& last,
                  const QVector<JournalEntry>& entries, QWidget* parent = nullptr);

    enum Column
    {
        ColData,
        ColHora,
        ColEvento,
        ColAntes,
        ColDepois,
        ColQuem,
        ColEstacao,
        ColQuando,
        ColMotivo,
        ColumnCount
    };

    // A mark's values (date and time) as the journal keeps them, for people: "02/03/2026
    // 08:00:00"; empty for none.
    static QString markText(const QString& json);

    Panel* Panel1 = nullptr;
    Panel* Panel5 = nullptr;
    QTableWidget* Grid = nullptr;
};
