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

// The one door to pontocontadortemp, one table for every workstation. Every call throws
// AppError with the server's text on a failure.
class DaySheetGateway
{
public:
    explicit DaySheetGateway(TDM& dm) : m_dm(dm) {}

    // Puts the rows in place of every row of the table, in one transaction: whoever reads the
    // table sees the last build's rows whole, never two builds' rows nor half of one. The
    // transaction first writes the one row of pontocontadortemp_vez: a second build on the
    // same server waits for it there, and on two servers of a cluster the second to commit
    // meets the first's write and is undone whole with a conflict (DatabaseError::conflict()),
    // to be sent again. A deletion, not TRUNCATE: on a cluster TRUNCATE is a change of the
    // table's definition that every node runs at once, blocking them all, and it cannot be
    // part of a transaction. (The keys then keep growing from build to build.)
    void replace(const QVector<DaySheetRow>& rows);

private:
    void insert(const QVector<DaySheetRow>& rows);
    TDM& m_dm;
};
