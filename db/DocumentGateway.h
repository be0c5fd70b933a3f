#pragma once
// Data floor (db/): what the receipts and the monthly timesheet print: the employer's and the
// employee's identification, a password's recent receipts and the events of an employee's
// marks, the last two through routines that read the journal.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class SqlResult;
class TDM;

// The employer's row (empresa); present false when there is none yet.
struct EmployerRecord
{
    bool present = false;
    int kind = 1; // 1 CNPJ, 2 CPF
    QString document;
    QString cno, caepf;
    QString legalName;
    QString workplace;
    QString inpi;
};

// An employee's documents (funcionario_identificacao); every field empty when there is no row.
struct EmployeeDocuments
{
    QString cpf;
    QDate admission;
    QString jobTitle;
};

// One original mark as the journal recorded it: what its receipt shows.
struct PunchReceipt
{
    qint64 nsr = 0;
    QDate date;
    QString time; // TIME text, "08:00:40"
    QString cpf;  // the employee's CPF when the mark was recorded; empty when none
    QString name;
    QString hash; // SHA-256 of the mark's record, chained, in hex
    QDateTime recorded;
};

// The receipts routine's answer: the outcome as the punch gives it (0 blank, 2 not found,
// 3 found, 4 refused for too many unknown passwords from this host) and the receipts.
struct ReceiptLookup
{
    int outcome = 0;
    QVector<PunchReceipt> receipts;
};

// One event of an employee's mark, as the timesheet reads it from the journal.
struct MarkEvent
{
    qint64 seq = 0;
    qint64 nsr = 0; // 0 when the event has none
    QString event;  // marcacao_original, marcacao_incluida, marcacao_alterada, marcacao_excluida
    QDate date;     // after the event (the mark's own for an exclusion)
    QString time;
    int punchId = 0;
    QDate dateBefore; // before a change or an exclusion; null otherwise
    QString timeBefore;
    QString reason;
};

// Every call throws AppError with the server's text on a failure.
class DocumentGateway
{
public:
    explicit DocumentGateway(TDM& dm) : m_dm(dm) {}

    EmployerRecord employer();
    EmployeeDocuments employee(int code);
    // The receipts of the original marks of the last 48 hours of the employee with the typed
    // password (the routine ponto_comprovantes, which counts an unknown password as the punch
    // counts one).
    ReceiptLookup receipts(const QString& typed);
    // The events of the employee's marks with a date in the period, before or after the
    // event, in the journal's order (the routine ponto_espelho_marcacoes).
    QVector<MarkEvent> markEvents(int code, const QDate& first, const QDate& last);

    // A receipt from a row of the routines' receipt columns.
    static PunchReceipt receiptOf(const SqlResult& row);

private:
    TDM& m_dm;
};
