#pragma once
// Data floor (db/): the gateway to table ponto.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include "db/DatabaseError.h"
#include "db/DocumentGateway.h"
#include "db/UDm.h"

#include <optional>

// One row of ponto.
struct PunchRow
{
    int id = 0;
    double codigofuncionario = 0;
    QString nomefuncionario;
    QDate data;
    QString hora; // TIME as the server sends it; null when the punch has no time
    QByteArray foto;
    double c = 0;
    QString senha;
    QDateTime dataprocessamento;
};

// What the punch routine gave: the outcome (0 blank, 1 day limit, 2 not found, 3 stored,
// 4 refused for too many unknown keys from this host), the server's date and the key it
// used, the day's punches of the key (without photos), the new punch with its photo and its
// receipt, and the server's clock as the answer left it.
struct PunchAttempt
{
    int outcome = 0;
    QDate data;
    QString key;
    int id = 0;
    QVector<PunchRow> rows;
    QByteArray photo;
    std::optional<PunchReceipt> receipt; // an original mark's, when one was stored
    QDateTime serverNow;
};

// The columns a correction sets: only those given are written.
struct PunchChange
{
    std::optional<QDate> data;
    std::optional<QString> hora; // "HH:mm:ss"

    bool isEmpty() const { return !data && !hora; }
};

// Someone with punches in a period: the code the punches carry and the registered name (the
// name on the punches when the code is registered no longer).
struct PunchingEmployee
{
    int code = 0;
    QString name;
};

// The one door to table ponto: every statement the program sends to it is here, so the punch
// list, the day sheet builder and the correction grid read and write punches alike.
// Every call throws AppError with the server's text on a failure.
class PontoGateway
{
public:
    // Punches of one employee and period by date and time; the correction grid also wants the
    // key last, so same-time punches keep the order in which they were stored.
    enum class PeriodOrder
    {
        DateTimeId,
        DateTime
    };

    // How long punch() goes on sending an attempt that the server answered as if its routine or
    // tables were broken, each time on a new connection: longer than a restarted cluster node
    // takes to catch up, during which its work is aborted again and again; under the wait a
    // user is told of for a silent server.
    static constexpr int MissingRetryMs = 12000;

    explicit PontoGateway(TDM& dm) : m_dm(dm) {}

    // Before punch(): a link the server dropped while idle is closed here, so the punch goes
    // on a new one (TDM::checkLink()); nothing is sent.
    void checkLink();
    // The punch rule, run on the server by the routine ponto_bater with the server's clock,
    // in one round trip. The attempt's token makes it happen once: the routine answers a
    // token it knows with its first answer and stores nothing.
    PunchAttempt punch(const QString& typed, const QString& attempt);
    // A new attempt's token: 128 bits from the system's secure source, as 32 hex digits.
    static QString newAttempt();
    // The punches of one date whose senha equals the key, in the server's text comparison
    // (the routine ponto_lista: no account reads the passwords); their photos are left out
    // (photos() brings them). serverNow, when given, gets the server's clock.
    QVector<PunchRow> selectDay(const QDate& date, const QString& key,
                                QDateTime* serverNow = nullptr);
    // The server's clock in its zone.
    QDateTime serverNow();
    QVector<PunchRow> selectPeriod(double employeeCode, const QDate& first, const QDate& last,
                                   PeriodOrder order);
    static QString periodSql(PeriodOrder order);
    // Only the dates and times of one employee's punches in a period, by date and time: what
    // the apuração reads, for a year as readily as for a month. A punch without a time has a
    // null hora.
    QVector<PunchRow> markTimes(double employeeCode, const QDate& first, const QDate& last);
    // Everyone with punches in the period, active or not, in name order.
    QVector<PunchingEmployee> employeesWithPunches(const QDate& first, const QDate& last);

    // Whether this connection's account may change punches: a supervisor's, as the server
    // grants it.
    bool mayCorrect();

    // The punch with that key, as stored now; nullopt when there is none.
    std::optional<PunchRow> selectById(int id);

    // The photos of some punches, by key; a punch without one is missing or null.
    QHash<int, QByteArray> photos(const QList<int>& ids);
    // A punch typed into the correction grid, stored for an employee by the routine
    // ponto_inserir: the code, name and password come from funcionario, c is 1, no photo. Gives its
    // id; throws AppError when no employee has that code.
    int insertFor(double employeeCode, const PunchChange& change, const QString& reason);
    // Changes and deletions address the punch as it was read: its key, the server's
    // timestamp of its last change and its date and time. False when no such row is there
    // any longer (changed or deleted on another workstation); nothing is written then.
    // A change that sets nothing sends no statement and is true.
    // The reason travels with each change to the journal, which keeps it with the change.
    bool update(const PunchRow& asRead, const PunchChange& change, const QString& reason);
    bool remove(const PunchRow& asRead, const QString& reason);

private:
    // Runs a change with its reason set for the journal's trigger, and clears it afterwards.
    template <class Write> auto withReason(const QString& reason, Write write);
    // Punch rows from a result of ponto's columns; senha and foto may be missing.
    static QVector<PunchRow> rows(SqlResult& result);
    // The routine's list checked like a dataset of ponto.
    static QVector<PunchRow> listRows(SqlResult& result);
    QList<SqlResult> callDataset(const QString& sql, const SqlParams& params);

    TDM& m_dm;
};
