#pragma once
// Logic floor (reports/): the monthly timesheet (espelho de ponto): each employee's original
// marks and how they were treated, the apuração of each date, and its pages.

#include "db/DocumentGateway.h"
#include "reports/ReportLayout.h"
#include "timesheet/Apuracao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// A mark as the timesheet shows it. Original: recorded at the terminal and standing as it was;
// Incluida: put in by a supervisor, or an original one moved to another time; Desconsiderada:
// an original mark removed or moved, kept on paper with the reason; Anterior: a mark that
// stands and was recorded before the journal kept the marks' events.
struct EspelhoMark
{
    enum Kind
    {
        Original,
        Incluida,
        Desconsiderada,
        Anterior
    };
    QDate date;
    QString time; // TIME text
    Kind kind = Original;
    QString reason;
    qint64 nsr = 0; // an original mark's

    bool operator==(const EspelhoMark&) const = default;
};

struct EspelhoMarks
{
    QVector<EspelhoMark> originals; // as recorded, by date and time
    QVector<EspelhoMark> treated;   // what the apuração counts, and what was set aside
};

// A mark of ponto as it stands now.
struct StandingMark
{
    int id = 0;
    QDate date;
    QString time;
};

struct EspelhoEmployee
{
    int code = 0;
    QString name;
    EmployeeDocuments record;
    QStringList schedule; // the contract schedule's lines, one per schedule in force
    EspelhoMarks marks;
    ApuracaoResult apuracao;
};

struct EspelhoInput
{
    EmployerRecord employer;
    QString companyName; // the registry's company name, when the employer has no row yet
    QDate first, last;
    QDate issued;
    QVector<EspelhoEmployee> employees;
    qint64 journalSeq = 0;
    QString journalHash;
};

namespace Espelho {

extern const QString Title; // "Espelho de Ponto"

// The original and treated marks of the period from the journal's events of the employee's
// marks (in the journal's order) and the marks that stand now. A mark that stands without an
// event was recorded before the journal.
EspelhoMarks treat(const QVector<MarkEvent>& events, const QVector<StandingMark>& standing,
                   const QDate& first, const QDate& last);

// A4 landscape pages: each employee's timesheet on pages of its own, every page headed by the
// employer, the employee, the period and "Página x de y" (counted per employee); a line per
// date with its reasons under it, the totals and the hour bank, then the signature lines and
// the journal's last number and hash on the employee's last page.
QVector<ReportPage> prepare(const EspelhoInput& input);

} // namespace Espelho
