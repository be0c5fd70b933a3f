#pragma once
// Data floor (db/): a failure of the server or of the link to it, told in Portuguese.

#include "db/AppError.h"

// A database failure: a short Brazilian Portuguese sentence that says what happened and what
// to do, then the server's own text on a line of its own for the technician.
class DatabaseError : public AppError
{
public:
    enum class Kind
    {
        Unreachable,
        LinkLost,
        TimedOut,
        AccessDenied,
        UnknownDatabase,
        MissingTableOrColumn,
        DataTooLong,
        PacketTooLarge,
        LockBusy,
        Other
    };

    // code: the native error number of the server or the client library; detail: the
    // server's text (or the program's own, for faults it finds in the tables).
    DatabaseError(unsigned code, const QString& detail) : DatabaseError(code, detail, kindOf(code))
    {
    }
    DatabaseError(unsigned code, const QString& detail, Kind kind);

    unsigned code() const { return m_code; }
    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // The link went with the failure (lost, or silent past the timeout): the connection must
    // be opened again, and what was sent may or may not have been done.
    bool linkGone() const { return m_kind == Kind::LinkLost || m_kind == Kind::TimedOut; }
    // A deadlock or a write conflict with another server of a cluster, or a row lock waited
    // out: the server undid the transaction's work, so it may be tried again whole.
    bool conflict() const;
    // Of those, a deadlock or a cluster's write conflict: undone at once, nothing waited out.
    bool deadlock() const;

    // How often work that meets deadlocks is run in all (againAfterConflicts()): on a cluster
    // every punch writes the journal's counter row, so concurrent punches on different nodes
    // conflict often, and each try is a few milliseconds.
    static constexpr int ConflictTries = 40;
    // A short random pause before the try after the given one, growing with it, so that two
    // workstations that met do not meet again at once.
    static void pauseAfterConflict(int attempt);

    static Kind kindOf(unsigned code);
    static QString sentence(Kind kind);

private:
    unsigned m_code;
    Kind m_kind;
    QString m_detail;
};

// Runs work() again when it met a conflict that the server undid whole: a deadlock or another
// server of a cluster that certified a write first (up to ConflictTries in all), or a row lock
// waited out (once more). Anything else, and the last conflict, is thrown.
template <class Work> auto againAfterConflicts(Work&& work)
{
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const DatabaseError& error) {
            if (!error.conflict() ||
                attempt >= (error.deadlock() ? DatabaseError::ConflictTries : 2))
                throw;
        }
        DatabaseError::pauseAfterConflict(attempt);
    }
}
