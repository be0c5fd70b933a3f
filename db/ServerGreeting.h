#pragma once
// Data floor (db/): waiting for a server's first answer in an event loop, and the hook through
// which the windows show that wait.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// Shows a connection's wait for the server and lets the user give it up. The windows floor
// installs one (setConnectWatcher); the data floor shows nothing itself.
class ConnectWatcher
{
public:
    virtual ~ConnectWatcher() = default;
    // A wait begins; cancel() gives it up, until finished() comes.
    virtual void waiting(const QString& server, std::function<void()> cancel) = 0;
    // That wait is over, whichever way.
    virtual void finished() = 0;
};

// nullptr: no watcher, the wait shows nothing.
void setConnectWatcher(ConnectWatcher* watcher);

namespace ServerGreeting {

enum class Outcome
{
    Greeted,     // the server spoke: a connection will be answered
    Unreachable, // refused, or failed on the way: the client library says why when it tries
    Silent,      // nothing came within the limit
    Cancelled    // the user gave up
};

// True where an event loop can run (an application object exists).
bool canWait();
// A wait is running its event loop now: handlers run meanwhile (a window's timer) and must
// not start another.
bool isWaiting();
// Opens a TCP connection to host:port and waits in a local event loop, at most limitMs, for
// the server's first bytes: a MySQL or MariaDB server speaks first, with its greeting. The
// watcher shows the wait from its start.
Outcome await(const QString& host, int port, qint64 limitMs);
// The same for several servers at once: the first to speak is the one, its index in *which.
// Unreachable only when every one of them failed on the way.
Outcome await(const QList<QPair<QString, int>>& servers, qint64 limitMs, int* which);

} // namespace ServerGreeting
