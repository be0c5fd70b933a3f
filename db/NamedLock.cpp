#include "db/NamedLock.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

// The waits go back to the server's own with the release, in the same statement.
QString restoreSql(const QString& releaseName)
{
    return QStringLiteral("SET %1SESSION lock_wait_timeout = DEFAULT, "
                          "SESSION innodb_lock_wait_timeout = DEFAULT, "
                          "SESSION wait_timeout = DEFAULT, SESSION net_write_timeout = DEFAULT")
        .arg(releaseName.isEmpty()
                 ? QString()
                 : QStringLiteral("@ponto_lock_released = RELEASE_LOCK('%1'), ").arg(releaseName));
}

} // namespace

NamedLock::NamedLock(TDM& dm, const QString& name, int timeoutSeconds)
    : m_dm(dm), m_unit(dm), m_name(name)
{
    // Sent as text with the waits in one round trip, so the name is written into it.
    static const QRegularExpression Plain(QStringLiteral("^[A-Za-z0-9._]+$"));
    if (!Plain.match(name).hasMatch())
        throw std::logic_error("named lock with a name that is not plain");
    SqlResult lock = m_dm.execBatch(
        QStringLiteral("SET SESSION lock_wait_timeout = %1, SESSION innodb_lock_wait_timeout = "
                       "%1, SESSION wait_timeout = %2, SESSION net_write_timeout = %2; "
                       "SELECT GET_LOCK('%3', %1)")
            .arg(timeoutSeconds)
            .arg(IdleLimitSeconds)
            .arg(name));
    if (!lock.next())
        throw DatabaseError(
            0, QStringLiteral("O servidor não respondeu ao pedido da trava %1.").arg(name));
    // 1: taken; 0: another session kept it for the whole wait; NULL: the server failed.
    if (lock.value(0).isNull())
        throw DatabaseError(0, QStringLiteral("O servidor não concedeu a trava %1.").arg(name));
    m_held = lock.value(0).toInt() == 1;
    if (!m_held)
        m_dm.execText(restoreSql({}));
}

NamedLock::~NamedLock()
{
    if (!m_held || !m_dm.isConnected())
        return; // a lost link has already dropped the lock with the session
    try {
        release();
    } catch (...) {
    }
}

void NamedLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    m_dm.execText(restoreSql(m_name));
}
