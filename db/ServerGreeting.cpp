/*
 * Waits for the first bytes from one or more servers in a local QEventLoop, showing the wait
 * through the watcher that setConnectWatcher installed. await opens one QTcpSocket per server, and
 * the first of these ends the wait through end: a socket's first bytes, every socket failing, the
 * timer, or the watcher's cancel. Later signals change nothing. waitingNow is set only while the
 * loop runs, so handlers running meanwhile can ask isWaiting.
 */
#include "db/ServerGreeting.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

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
    int which = 0;
    return await({{host, port}}, limitMs, &which);
}

Outcome await(const QList<QPair<QString, int>>& servers, qint64 limitMs, int* which)
{
    QEventLoop loop;
    std::optional<Outcome> outcome;
    // Keeps only the first outcome and quits the loop. An outcome set before exec, such as a
    // cancel from inside watcher->waiting, skips the loop below.
    const auto end = [&](Outcome how) {
        if (!outcome) {
            outcome = how;
            loop.quit();
        }
    };
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    qsizetype failed = 0;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&, i] {
            // Only the socket that wins sets which, so a later speaker cannot overwrite it.
            if (!outcome)
                *which = static_cast<int>(i);
            end(Outcome::Greeted);
        });
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, [&] {
            if (++failed == servers.size())
                end(Outcome::Unreachable);
        });
        sockets.push_back(std::move(socket));
    }
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { end(Outcome::Silent); });
    // A negative limit is clamped to 0, so the timer fires on the loop's first pass and gives
    // Silent unless something ended the wait before.
    limit.start(static_cast<int>(qMax<qint64>(0, limitMs)));
    QStringList names;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        sockets[i]->connectToHost(servers[i].first, static_cast<quint16>(servers[i].second));
        names << QStringLiteral("%1:%2").arg(servers[i].first).arg(servers[i].second);
    }
    if (watcher)
        watcher->waiting(names.join(QStringLiteral(", ")), [&] { end(Outcome::Cancelled); });
    if (!outcome) {
        waitingNow = true;
        // The guard clears the flag however exec returns.
        const auto done = qScopeGuard([] { waitingNow = false; });
        loop.exec();
    }
    if (watcher)
        watcher->finished();
    // A loop ended from outside (the program quitting) gives the wait up too.
    return outcome.value_or(Outcome::Cancelled);
}

} // namespace ServerGreeting
