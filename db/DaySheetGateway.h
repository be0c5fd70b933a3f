#pragma once
// Data floor (db/): the gateway to the day sheet's work table, pontocontadortemp.

#include <QDate>
#include <QString>
#include <QVector>

class TDM;

// One row of the day sheet (pontocontadortemp): the first four punches of a date in four
// slots and the hours worked that date.
struct DaySheetRow
{
    int id = 0; // the server's key; 0 for a row as the build computed it
    double codigofuncionario = 0;
    QString nomefuncionario;
    QDate data;
    QString hora, hora01, hora02, hora03; // TIME texts; null where the slot has no punch
    QString totalhoras;
    double c = 0;
};

// The one door to pontocontadortemp, one table for every workstation: whoever writes it holds
// the day sheet's named lock. Every call throws AppError with the server's text on a failure.
class DaySheetGateway
{
public:
    explicit DaySheetGateway(TDM& dm) : m_dm(dm) {}

    // Empties the whole table, every employee's rows.
    void empty();
    // Writes the rows, all or none.
    void insert(const QVector<DaySheetRow>& rows);

private:
    TDM& m_dm;
};
