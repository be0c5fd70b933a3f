#pragma once
// Data floor (db/): the journal (ponto_registro): reading it, and checking its chain.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

class TDM;

// One event of the journal, every column as the server writes it as text.
struct JournalEntry
{
    qint64 seq = 0;
    std::optional<qint64> nsr;
    QString evento;
    QString gravadoEm; // "AAAA-MM-DD hh:mm:ss.ffffff", the server's clock
    QString data;      // "AAAA-MM-DD", null for an event without a mark
    QString hora;      // "hh:mm:ss", null likewise
    std::optional<qint64> pontoId;
    std::optional<qint64> codigo;
    QString nome, antes, depois, conta, estacao, motivo;
    QString hash;
};

// The journal's last number and hash: what a printed document keeps of it.
struct JournalEnd
{
    qint64 seq = 0;
    QString hash;
};

// What the check of the whole chain found.
struct JournalCheck
{
    bool intact = false;
    qint64 count = 0;
    JournalEnd last;
    QString fault; // the first broken seq and what is wrong; empty when intact
};

namespace Journal {

// The text a row's hash covers: each column in order as "-" when it has none, else its length
// in characters, ":" and its text; then the previous row's hash ("" before the first). The
// hash is SHA-256 of that text's UTF-8 bytes, in lower-case hex.
QString hashedText(const JournalEntry& entry, const QString& previousHash);
QString hashOf(const JournalEntry& entry, const QString& previousHash);

// The whole chain recomputed, in seq order: numbers from 1 with no gap, NSRs from 1 with no
// gap among the rows that have one, each hash as the row and its predecessor give it, and
// the counter's last number and hash those of the last row. A printed hash that is not in the
// chain is a break too: the journal was cut or made again. db: a connection of an account that
// may read the journal (a supervisor's or the administrator's), on its database.
JournalCheck verify(QSqlDatabase db, const QString& printedHash = {});

// The events of one employee's marks in a period, by date and then in the journal's order.
// Throws AppError.
QVector<JournalEntry> history(TDM& dm, double employeeCode, const QDate& first, const QDate& last);

// The journal's last number and hash, through a routine any account of the program may call.
// Throws AppError.
JournalEnd end(TDM& dm);

// Event names in Portuguese words, for people.
QString eventText(const QString& evento);

} // namespace Journal
