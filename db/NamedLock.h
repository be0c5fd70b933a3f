#pragma once
// Data floor (db/): a server's named lock held for a scope.

#include "db/UDm.h"

#include <QString>

// Takes a named lock of the server, waiting at most a given time, and releases it when it
// leaves scope. While it is held the session waits no longer than that for any table either,
// and the server ends the session soon after the workstation stops answering (a suspended
// laptop, a stopped process, a cut cable), so the lock never stays with a frozen workstation
// for the hours of the server's own idle limit. What runs under the lock is never sent again
// on its own after a lost link: the lock went with the link.
class NamedLock
{
public:
    // How long the server keeps a held lock's session that sends nothing, and keeps trying to
    // send it a result: a few seconds past the workstation's own read timeout, so a slow but
    // living workstation is never cut.
    static constexpr int IdleLimitSeconds = TDM::IoTimeoutSeconds + 5;

    // Tries to take the lock. Busy when another session held it for the whole wait; throws
    // DatabaseError when the server failed. The name is a constant of the program's.
    NamedLock(TDM& dm, const QString& name, int timeoutSeconds);
    // Releases the lock if it is still held, as far as the link allows; never throws.
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    bool isHeld() const { return m_held; }
    // Releases now and puts the session's waits back; throws DatabaseError on a failure.
    void release();

private:
    TDM& m_dm;
    TDM::Unit m_unit;
    QString m_name;
    bool m_held = false;
};
