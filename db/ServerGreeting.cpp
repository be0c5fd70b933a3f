#include "db/ServerGreeting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

ConnectWatcher* watcher = nullptr;
bool waitingNow = false;

} // namespace

void setConnectWatcher(ConnectWatcher* newWatcher)
{
    watcher = newWatcher;
}

namespace ServerGreeting {

bool canWait()
{
    return QCoreApplication::instance() != nullptr;
}

bool isWaiting()
{
    return waitingNow;
}

Outcome await(const QString& host, int port, qint64 limitMs)
{
    QEventLoop loop;
    std::optional<Outcome> outcome;
    const auto end = [&](Outcome how) {
        if (!outcome) {
            outcome = how;
            loop.quit();
        }
    };
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { end(Outcome::Greeted); });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop,
                     [&] { end(Outcome::Unreachable); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { end(Outcome::Silent); });
    limit.start(static_cast<int>(qMax<qint64>(0, limitMs)));
    socket.connectToHost(host, static_cast<quint16>(port));
    if (watcher)
        watcher->waiting(QStringLiteral("%1:%2").arg(host).arg(port),
                         [&] { end(Outcome::Cancelled); });
    if (!outcome) {
        waitingNow = true;
        const auto done = qScopeGuard([] { waitingNow = false; });
        loop.exec();
    }
    if (watcher)
        watcher->finished();
    // A loop ended from outside (the program quitting) gives the wait up too.
    return outcome.value_or(Outcome::Cancelled);
}

} // namespace ServerGreeting
