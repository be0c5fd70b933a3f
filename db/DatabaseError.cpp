/*
 * Maps a server or client-library error number to a Kind, and each Kind to the Portuguese sentence
 * that heads the exception's text, with the server's detail on the line below. conflict() and
 * deadlock() decide which failures againAfterConflicts runs again and how many times.
 * pauseAfterConflict spaces those tries with a random wait that grows with the attempt number.
 */
#include "db/DatabaseError.h"

#include <QRandomGenerator>
#include <QThread>

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <initializer_list>

namespace {

// With an empty detail the text is the sentence alone, with no trailing line break; otherwise it
// is the sentence, a line break, then the detail.
QString joined(const QString& sentence, const QString& detail)
{
    return detail.isEmpty() ? sentence : sentence + u'\n' + detail;
}

bool among(unsigned code, std::initializer_list<unsigned> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// The sentence comes from kind, not code, so a caller that passes its own kind decides the wording
// while code() keeps the number. That is the only way to get TimedOut, which kindOf never returns.
DatabaseError::DatabaseError(unsigned code, const QString& detail, Kind kind)
    : AppError(joined(sentence(kind), detail)), m_code(code), m_kind(kind), m_detail(detail)
{
}

// The checks run top to bottom and the first match wins. A code in no list is Other, which
// sentence() answers with the generic refusal.
DatabaseError::Kind DatabaseError::kindOf(unsigned code)
{
    if (among(code, {CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_IPSOCK_ERROR, CR_UNKNOWN_HOST}))
        return Kind::Unreachable;
    // 4031: MySQL's notice that it closed an idle connection. 1047: a node of a cluster that
    // left the cluster's majority refuses every statement, before doing any of it; the next
    // connection goes to another node.
    if (among(code, {CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED, 4031,
                     ER_CONNECTION_KILLED, ER_SERVER_SHUTDOWN, ER_UNKNOWN_COM_ERROR}))
        return Kind::LinkLost;
    // The program's accounts have rights on their own database alone: the server answers a
    // database that does not exist as one the account may not reach.
    if (code == ER_DBACCESS_DENIED_ERROR)
        return Kind::UnknownDatabase;
    if (among(code, {ER_ACCESS_DENIED_ERROR, ER_TABLEACCESS_DENIED_ERROR,
                     ER_COLUMNACCESS_DENIED_ERROR, ER_SPECIFIC_ACCESS_DENIED_ERROR,
                     ER_HOST_NOT_PRIVILEGED, ER_ACCESS_DENIED_NO_PASSWORD_ERROR}))
        return Kind::AccessDenied;
    if (among(code, {ER_BAD_DB_ERROR, ER_NO_DB_ERROR}))
        return Kind::UnknownDatabase;
    if (among(code, {ER_NO_SUCH_TABLE, ER_BAD_FIELD_ERROR}))
        return Kind::MissingTableOrColumn;
    if (code == ER_DATA_TOO_LONG)
        return Kind::DataTooLong;
    // The server's and the client library's packet-size codes both land here, since the limit may
    // be met on either side of the link.
    if (among(code, {ER_NET_PACKET_TOO_LARGE, CR_NET_PACKET_TOO_LARGE,
                     ER_WARN_ALLOWED_PACKET_OVERFLOWED}))
        return Kind::PacketTooLarge;
    // These are the same two codes conflict() recognises, so a LockBusy error from kindOf is
    // exactly one that againAfterConflicts may run again.
    if (among(code, {ER_LOCK_WAIT_TIMEOUT, ER_LOCK_DEADLOCK}))
        return Kind::LockBusy;
    return Kind::Other;
}

QString DatabaseError::sentence(Kind kind)
{
    switch (kind) {
    case Kind::Unreachable:
        return QStringLiteral("Não foi possível conectar ao servidor do banco de dados. Verifique "
                              "se ele está ligado e se SERVIDOR e PORTA do Admin.ini estão "
                              "corretos.");
    case Kind::LinkLost:
        return QStringLiteral("A conexão com o servidor do banco de dados caiu. Tente de novo: o "
                              "programa se conecta outra vez.");
    case Kind::TimedOut:
        return QStringLiteral("O servidor do banco de dados não respondeu a tempo e a conexão foi "
                              "fechada. Verifique a rede e o servidor e tente de novo.");
    case Kind::AccessDenied:
        return QStringLiteral("O servidor recusou o acesso do programa. Peça ao técnico que "
                              "confira USUARIO e SENHA do Admin.ini e as permissões da conta no "
                              "servidor.");
    case Kind::UnknownDatabase:
        return QStringLiteral("O banco de dados de BANCO no Admin.ini não foi indicado, não "
                              "existe no servidor ou a conta de USUARIO não tem acesso a ele.");
    case Kind::MissingTableOrColumn:
        return QStringLiteral("Falta no banco de dados uma tabela ou coluna de que o programa "
                              "precisa, ou ela é de outro tipo. Peça ao técnico que confira as "
                              "tabelas.");
    case Kind::DataTooLong:
        return QStringLiteral("Um valor é maior do que a coluna do banco de dados aceita. Peça ao "
                              "técnico que confira o tamanho das colunas.");
    case Kind::PacketTooLarge:
        return QStringLiteral("A foto ou os dados são grandes demais para o servidor "
                              "(max_allowed_packet). Use uma foto menor ou peça ao técnico que "
                              "aumente esse limite.");
    case Kind::LockBusy:
        return QStringLiteral("Os dados estão em uso em outra estação. Tente novamente em alguns "
                              "instantes.");
    case Kind::Other:
        break;
    }
    // Reached for Kind::Other. It sits after the switch so that any kind without a case of its own
    // also falls back to this sentence.
    return QStringLiteral("O servidor do banco de dados recusou a operação.");
}

bool DatabaseError::conflict() const
{
    // A lock wait timeout counts as a conflict but not as a deadlock. So againAfterConflicts runs
    // that work twice in all, against ConflictTries for a deadlock.
    return deadlock() || m_code == ER_LOCK_WAIT_TIMEOUT;
}

bool DatabaseError::deadlock() const
{
    return m_code == ER_LOCK_DEADLOCK;
}

void DatabaseError::pauseAfterConflict(int attempt)
{
    // bounded(n) gives 0 to n−1, so the wait is 1 to 10·attempt ms, with the attempt capped at 10.
    // Attempt 1 waits 1–10 ms, attempt 3 waits 1–30 ms, and attempt 10 or later waits 1–100 ms.
    // The calling thread sleeps for that time.
    QThread::msleep(1 + QRandomGenerator::global()->bounded(10 * qMin(attempt, 10)));
}
