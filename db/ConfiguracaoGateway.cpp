/*
 * Reads and writes the company name in the configuracao table, which is meant to hold one row.
 * Saves are serialized across workstations by a named lock.
 */
#include "db/ConfiguracaoGateway.h"

#include "db/AppError.h"
#include "db/NamedLock.h"
#include "db/UDm.h"

namespace {

// Two workstations saving into an empty table would each create a first row.
const QString Lock = QStringLiteral("ponto.configuracao");

} // namespace

QString ConfiguracaoGateway::companyName()
{
    // An empty table gives an empty name.
    SqlResult result = m_dm.read(QStringLiteral("SELECT Nome FROM configuracao LIMIT 1"));
    return result.next() ? result.value(0).toString() : QString();
}

void ConfiguracaoGateway::saveCompanyName(const QString& name)
{
    // When the lock is not obtained, the AppError below is thrown and nothing is written.
    NamedLock lock(m_dm, Lock, 5);
    if (!lock.isHeld())
        throw AppError(QStringLiteral("Os dados da empresa estão sendo gravados em outra "
                                      "estação. Tente novamente em alguns instantes."));
    // Existence is checked while the lock is held, so two concurrent saves cannot both take the
    // INSERT branch.
    SqlResult rows = m_dm.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM configuracao)"));
    if (rows.next() && rows.value(0).toInt() == 1)
        m_dm.exec(QStringLiteral("UPDATE configuracao SET Nome = :nome LIMIT 1"),
                  {{QStringLiteral("nome"), name}});
    else
        m_dm.exec(QStringLiteral("INSERT INTO configuracao (Nome) VALUES (:nome)"),
                  {{QStringLiteral("nome"), name}});
    lock.release();
}
