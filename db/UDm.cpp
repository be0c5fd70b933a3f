#include "db/UDm.h"

#include "db/DatabaseError.h"
#include "db/PreparedStatement.h"
#include "db/ProfileFile.h"
#include "db/ServerGreeting.h"
#include "db/Tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

TDM* DM = nullptr;

namespace {

QString hostOf(const ConnectionSettings& settings)
{
    // An empty server means this machine, over TCP like any other server. So does
    // "localhost", which the client library would take for its local socket, ignoring PORTA.
    const bool local =
        settings.server.isEmpty() ||
        settings.server.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    return local ? QStringLiteral("127.0.0.1") : settings.server;
}

MYSQL* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "MYSQL*") != 0 && qstrcmp(handle.typeName(), "st_mysql*") != 0)
        throw AppError(QStringLiteral("conexão sem cliente MySQL"));
    return *static_cast<MYSQL* const*>(handle.constData());
}

QString tlsRefused(const QString& detail)
{
    return QStringLiteral("O servidor do banco de dados não provou ser quem diz: a conexão não é "
                          "cifrada ou o certificado dele não confere com o CA do Admin.ini (ou "
                          "foi emitido para outro nome). O programa não se conecta a ele; peça "
                          "ao técnico que confira o certificado do servidor e o arquivo CA.\n") +
           detail;
}

// QMYSQL hands the CA to the client library, which then checks the certificate's chain but
// neither demands encryption nor compares the certificate's name with the server's: a first
// connection of the client library itself does both, and is closed at once.
void verifyServer(const ConnectionSettings& settings, const QString& hostName, int port,
                  unsigned timeout = TDM::ConnectTimeoutSeconds)
{
    MYSQL* probe = mysql_init(nullptr);
    if (!probe)
        throw AppError(tlsRefused(QStringLiteral("out of memory")));
    const QByteArray ca = QFile::encodeName(settings.ca);
    const my_bool on = 1;
    mysql_options(probe, MYSQL_OPT_SSL_CA, ca.constData());
    mysql_options(probe, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    mysql_options(probe, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_options(probe, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray host = hostName.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const bool connected = mysql_real_connect(probe, host.constData(), user.constData(),
                                              password.constData(), nullptr, port, nullptr, 0);
    const unsigned code = mysql_errno(probe);
    const QString text = QString::fromUtf8(mysql_error(probe));
    const bool encrypted = connected && mysql_get_ssl_cipher(probe) != nullptr;
    mysql_close(probe);
    if (encrypted)
        return;
    const DatabaseError::Kind kind = DatabaseError::kindOf(code);
    // Unreachable or a wrong account is said as without CA; anything else is the TLS check.
    if (!connected &&
        (kind == DatabaseError::Kind::Unreachable || kind == DatabaseError::Kind::AccessDenied))
        throw DatabaseError(code, text, kind);
    throw AppError(tlsRefused(text));
}

} // namespace

QList<ServerAddress> ConnectionSettings::servers() const
{
    const int defaultPort = port == 0 ? 3306 : port;
    const QStringList entries = server.split(u',');
    QList<ServerAddress> list;
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty() && entries.size() > 1)
            continue; // "h1,,h2": an empty place in a list names nothing
        QString host = entry, portText;
        bool wellFormed = true;
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.indexOf(u']');
            host = entry.mid(1, close - 1);
            const QString rest = close < 0 ? QString() : entry.mid(close + 1);
            wellFormed = close > 0 && (rest.isEmpty() || rest.startsWith(u':'));
            if (rest.startsWith(u':'))
                portText = rest.mid(1);
        } else if (entry.count(u':') == 1) {
            host = entry.section(u':', 0, 0).trimmed();
            portText = entry.section(u':', 1).trimmed();
            if (portText.isEmpty())
                wellFormed = false;
        }
        ServerAddress address;
        address.written = entry;
        address.port = defaultPort;
        if (!portText.isEmpty()) {
            bool ok = false;
            address.port = portText.toInt(&ok);
            wellFormed = wellFormed && ok && address.port >= 1 && address.port <= 65535;
        }
        if (!wellFormed)
            throw AppError(QStringLiteral("O servidor \"%1\" do SERVIDOR no Admin.ini não tem uma "
                                          "porta válida: depois dos dois-pontos vai um número de "
                                          "1 a 65535. Nenhuma conexão foi tentada.")
                               .arg(entry));
        ConnectionSettings one;
        one.server = host;
        address.host = hostOf(one);
        list << address;
    }
    if (list.isEmpty())
        list << ServerAddress{QStringLiteral("127.0.0.1"), defaultPort, QString()};
    return list;
}

ConnectionSettings ConnectionSettings::fromProfile(const ProfileFile& profile)
{
    const QString section = QStringLiteral("LOCAL");
    ConnectionSettings settings;
    settings.port = profile.readInteger(section, QStringLiteral("PORTA"), 0);
    settings.server = profile.readString(section, QStringLiteral("SERVIDOR"));
    settings.database = profile.readString(section, QStringLiteral("BANCO"));
    settings.user = profile.readString(section, QStringLiteral("USUARIO"));
    settings.password = profile.readString(section, QStringLiteral("SENHA"));
    settings.ca = profile.readString(section, QStringLiteral("CA"));
    return settings;
}

TDM::TDM(QObject* parent, const QString& connectionName)
    : QObject(parent), m_connectionName(connectionName)
{
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    applySettings();
}

TDM::~TDM()
{
    m_statements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    if (DM == this)
        DM = nullptr;
}

QString TDM::profilePath()
{
    // Beside the executable only; the working directory plays no part.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Admin.ini"));
}

void TDM::DataModuleCreate()
{
    DataModuleCreate(ConnectionSettings::fromProfile(ProfileFile::load(profilePath())));
}

QString TDM::serverName() const
{
    if (!m_serverInUse.isNull())
        return m_serverInUse;
    try {
        return m_settings.servers().constFirst().written;
    } catch (const AppError&) {
        return m_settings.server;
    }
}

void TDM::DataModuleCreate(const ConnectionSettings& settings)
{
    closeConnection();
    m_serverInUse = QString();
    m_filialOpen = m_configuracaoOpen = m_setupOpen = false;
    m_configuracaoNome.clear();
    m_settings = settings;
    applySettings();
    MyConnection1();
    openSharedTables();
}

void TDM::connectAs(const ConnectionSettings& settings)
{
    closeConnection();
    m_serverInUse = QString();
    m_settings = settings;
    applySettings();
    MyConnection1();
}

void TDM::setConfiguracaoNome(const QString& name)
{
    m_configuracaoNome = name;
    emit configuracaoNomeChanged(name);
    // Saved on a supervisor's connection: the program's own data module, whose name the main
    // window shows, learns it too.
    if (DM && DM != this)
        DM->setConfiguracaoNome(name);
}

void TDM::applySettings()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    try {
        setServer(db, m_settings.servers().constFirst());
    } catch (const AppError&) {
        // Told when a connection is tried.
    }
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
}

namespace {

// With a CA, the client library checks the server's certificate chain against it.
QString connectOptions(int connectSeconds, const QString& ca)
{
    QString options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                     "MYSQL_OPT_WRITE_TIMEOUT=%2")
                          .arg(connectSeconds)
                          .arg(TDM::IoTimeoutSeconds);
    if (!ca.isEmpty())
        options += QStringLiteral(";SSL_CA=") + ca;
    return options;
}

} // namespace

bool TDM::isConnected() const
{
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TDM::MyConnection1()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen()) {
        // The client library would take the port modulo 65536: another server, silently.
        if (m_settings.port < 0 || m_settings.port > 65535)
            throw AppError(QStringLiteral("A PORTA %1 do Admin.ini não é uma porta válida: use "
                                          "um número de 0 a 65535. Nenhuma conexão foi "
                                          "tentada.")
                               .arg(m_settings.port));
        // A handler that runs while a wait's event loop does (a timer's) finds no connection.
        if (ServerGreeting::isWaiting())
            throw AppError(QStringLiteral("O programa ainda está esperando a resposta do "
                                          "servidor do banco de dados. Tente de novo em "
                                          "instantes."));
        if (m_settings.user.isEmpty())
            throw AppError(QStringLiteral(
                "O Admin.ini não diz com que conta o programa entra no banco de dados "
                "(USUARIO e SENHA na seção [LOCAL]). Nenhuma conexão foi tentada. No servidor, "
                "o técnico cria a conta das estações com o comando \"ponto-admin instalar\", "
                "que mostra as linhas a copiar para o Admin.ini."));
        const QList<ServerAddress> servers = m_settings.servers();
        m_statements.clear();
        m_maxPacket = 0;
        m_checked.clear();
        const QString before = m_serverInUse;
        if (servers.size() == 1) {
            setServer(db, servers.constFirst());
            if (!m_settings.ca.isEmpty())
                verifyServer(m_settings, db.hostName(), db.port());
            open(db);
            m_serverInUse = servers.constFirst().written;
        } else {
            openFirstOf(db, servers);
        }
        if (!before.isNull() && before != m_serverInUse)
            emit serverChanged(m_serverInUse);
        if (!m_settings.ca.isEmpty() && !mysql_get_ssl_cipher(handleOf(db))) {
            db.close();
            throw AppError(tlsRefused(QStringLiteral("no TLS")));
        }
        // The journal's triggers write which workstation made each change.
        exec(QStringLiteral("SET @ponto_estacao = :estacao"),
             {{QStringLiteral("estacao"), QSysInfo::machineHostName()}});
    }
    return db;
}

void TDM::setServer(QSqlDatabase& db, const ServerAddress& server)
{
    db.setHostName(server.host);
    db.setPort(server.port);
}

bool TDM::readyForStatements(const QSqlDatabase& db)
{
    // A server built for clusters but running alone says wsrep_ready OFF too: only a node with
    // the cluster switched on is asked.
    QSqlQuery on(db);
    if (!on.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'")))
        return false;
    if (!on.next() || on.value(1).toString() != QLatin1String("ON"))
        return true;
    QSqlQuery ready(db);
    return ready.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")) && ready.next() &&
           ready.value(1).toString() == QLatin1String("ON");
}

void TDM::openFirstOf(QSqlDatabase& db, const QList<ServerAddress>& servers)
{
    // Each server in the list's order gets the short limit; a server down or refusing is
    // passed at once, so a workstation goes on through the others within seconds.
    QElapsedTimer elapsed;
    elapsed.start();
    QList<qsizetype> silent;
    QStringList faults;
    unsigned lastCode = CR_CONN_HOST_ERROR;
    const auto notReady = [&](const ServerAddress& server) {
        db.close();
        lastCode = ER_UNKNOWN_COM_ERROR;
        faults << QStringLiteral("%1: o servidor não está pronto (fora da maioria do cluster "
                                 "ou ainda se atualizando)")
                      .arg(server.written);
    };
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const ServerAddress& server = servers[i];
        setServer(db, server);
        QElapsedTimer attempt;
        attempt.start();
        try {
            if (!m_settings.ca.isEmpty())
                verifyServer(m_settings, server.host, server.port, QuietConnectSeconds);
        } catch (const DatabaseError& error) {
            if (error.kind() != DatabaseError::Kind::Unreachable)
                throw;
            lastCode = error.code();
            faults << server.written + QStringLiteral(": ") + error.detail();
            if (attempt.elapsed() >= QuietConnectSeconds * 1000 - 100)
                silent << i;
            continue;
        }
        db.setConnectOptions(connectOptions(QuietConnectSeconds, m_settings.ca));
        if (db.open()) {
            if (readyForStatements(db)) {
                m_serverInUse = server.written;
                return;
            }
            notReady(server);
            continue;
        }
        const unsigned code = db.lastError().nativeErrorCode().toUInt();
        const DatabaseError::Kind kind = DatabaseError::kindOf(code);
        // The account and the database are the same on every server: a refusal is told now.
        if (kind != DatabaseError::Kind::Unreachable && kind != DatabaseError::Kind::LinkLost)
            failedToOpen(db);
        lastCode = code;
        faults << server.written + QStringLiteral(": ") + db.lastError().databaseText();
        if (attempt.elapsed() >= QuietConnectSeconds * 1000 - 100)
            silent << i;
    }
    if (!silent.isEmpty() && ServerGreeting::canWait()) {
        // Servers that took the connection but said nothing within the short limit: the first
        // of them to speak is connected to, within what is left of the connect limit.
        QList<QPair<QString, int>> waited;
        for (const qsizetype i : silent)
            waited << qMakePair(servers[i].host, servers[i].port);
        const qint64 limitMs = ConnectTimeoutSeconds * 1000;
        int which = 0;
        const ServerGreeting::Outcome outcome =
            ServerGreeting::await(waited, limitMs - elapsed.elapsed(), &which);
        if (outcome == ServerGreeting::Outcome::Cancelled)
            throw AppError(QStringLiteral("A conexão com o servidor do banco de dados foi "
                                          "cancelada. Nada foi feito; tente de novo quando o "
                                          "servidor responder."));
        if (outcome == ServerGreeting::Outcome::Greeted) {
            const ServerAddress& server = servers[silent[which]];
            setServer(db, server);
            const qint64 leftSeconds = (limitMs - elapsed.elapsed()) / 1000;
            db.setConnectOptions(
                connectOptions(static_cast<int>(qMax<qint64>(1, leftSeconds)), m_settings.ca));
            if (!db.open())
                failedToOpen(db);
            if (readyForStatements(db)) {
                m_serverInUse = server.written;
                return;
            }
            notReady(server);
        }
    }
    throw DatabaseError(lastCode, faults.join(u'\n'), DatabaseError::Kind::Unreachable);
}

void TDM::open(QSqlDatabase& db)
{
    // A server that takes the connection and never answers held the window, blank and with
    // no way out, for the whole connect limit. The first second goes as before; a server
    // still silent then is waited for in an event loop, where the windows show the wait with
    // "Cancelar", and connected to once it speaks, within what is left of the limit.
    const bool canWait = ServerGreeting::canWait();
    QElapsedTimer elapsed;
    elapsed.start();
    db.setConnectOptions(
        connectOptions(canWait ? QuietConnectSeconds : ConnectTimeoutSeconds, m_settings.ca));
    if (db.open())
        return;
    const DatabaseError::Kind kind =
        DatabaseError::kindOf(db.lastError().nativeErrorCode().toUInt());
    const bool timedOut =
        (kind == DatabaseError::Kind::Unreachable || kind == DatabaseError::Kind::LinkLost) &&
        elapsed.elapsed() >= QuietConnectSeconds * 1000 - 100;
    if (!canWait || !timedOut)
        failedToOpen(db);

    const qint64 limitMs = ConnectTimeoutSeconds * 1000;
    const ServerGreeting::Outcome outcome =
        ServerGreeting::await(db.hostName(), db.port(), limitMs - elapsed.elapsed());
    if (outcome == ServerGreeting::Outcome::Cancelled)
        throw AppError(QStringLiteral("A conexão com o servidor do banco de dados foi cancelada. "
                                      "Nada foi feito; tente de novo quando o servidor "
                                      "responder."));
    if (outcome == ServerGreeting::Outcome::Silent)
        throw DatabaseError(CR_CONN_HOST_ERROR,
                            QStringLiteral("Nenhuma resposta de %1, porta %2, em %3 segundos.")
                                .arg(db.hostName())
                                .arg(db.port())
                                .arg(ConnectTimeoutSeconds),
                            DatabaseError::Kind::Unreachable);
    const qint64 leftSeconds = (limitMs - elapsed.elapsed()) / 1000;
    db.setConnectOptions(
        connectOptions(static_cast<int>(qMax<qint64>(1, leftSeconds)), m_settings.ca));
    if (!db.open())
        failedToOpen(db);
}

void TDM::failedToOpen(const QSqlDatabase& db)
{
    // Whatever the client library says while connecting, the server was not reached.
    const QSqlError error = db.lastError();
    const unsigned code = error.nativeErrorCode().toUInt();
    const DatabaseError::Kind kind = DatabaseError::kindOf(code);
    throw DatabaseError(code, error.databaseText(),
                        kind == DatabaseError::Kind::LinkLost ? DatabaseError::Kind::Unreachable
                                                              : kind);
}

void TDM::closeConnection()
{
    m_statements.clear();
    m_maxPacket = 0;
    m_checked.clear();
    QSqlDatabase::database(m_connectionName, false).close();
}

void TDM::checkLink()
{
    if (!isConnected())
        return;
    MYSQL* mysql = handleOf(QSqlDatabase::database(m_connectionName, false));
    QElapsedTimer elapsed;
    elapsed.start();
    if (mysql_ping(mysql) == 0)
        return;
    // A server that does not answer at all is told as the timeout it is; a link it dropped
    // is closed, and the statement goes on a new one.
    const qint64 ms = elapsed.elapsed();
    if (ms >= IoTimeoutSeconds * 1000 - 500)
        fail(mysql_errno(mysql), QString::fromUtf8(mysql_error(mysql)), ms);
    closeConnection();
}

void TDM::fail(const QSqlError& error, qint64 elapsedMs)
{
    fail(error.nativeErrorCode().toUInt(), error.databaseText(), elapsedMs);
}

void TDM::fail(unsigned code, const QString& text, qint64 elapsedMs)
{
    DatabaseError::Kind kind = DatabaseError::kindOf(code);
    // The client library tells a read or a write that outlived its timeout as a lost link;
    // only the time the statement took tells the two apart.
    if (kind == DatabaseError::Kind::LinkLost && elapsedMs >= IoTimeoutSeconds * 1000 - 500)
        kind = DatabaseError::Kind::TimedOut;
    const DatabaseError error(code, text, kind);
    // Server gone, link lost or connection killed, or a packet the server refused (it closes
    // the link after it): close, so the next access opens again.
    if (error.linkGone() || error.kind() == DatabaseError::Kind::PacketTooLarge)
        closeConnection();
    if (error.kind() == DatabaseError::Kind::LinkLost) {
        // The server ends every session of an account it removes (a supervisor taken away):
        // connecting again at once tells that, rather than a fall of the link to try again.
        // Nothing of the statement is sent again.
        try {
            MyConnection1();
        } catch (const DatabaseError& again) {
            if (again.kind() == DatabaseError::Kind::AccessDenied)
                throw again;
        } catch (const AppError&) {
        }
    }
    throw error;
}

st_mysql* TDM::clientHandle()
{
    return handleOf(MyConnection1());
}

TDM::Statements::iterator TDM::prepared(const QString& sql, const SqlParams& params)
{
    MyConnection1();
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QElapsedTimer elapsed;
        elapsed.start();
        auto statement = std::make_shared<PreparedStatement>(clientHandle(), sql);
        if (!statement->isValid())
            fail(statement->error().code, statement->error().text, elapsed.elapsed());
        it = m_statements.insert(sql, std::move(statement));
    }
    const PreparedStatement& statement = **it;
    if (params.size() != statement.names().size())
        throw std::logic_error("statement parameters do not match its placeholders");
    for (const auto& param : params)
        if (!statement.hasName(param.first))
            throw std::logic_error("statement has no placeholder :" + param.first.toStdString());
    checkPacketSize(statement.positions(), params);
    return it;
}

SqlResult TDM::exec(const QString& sql, const SqlParams& params, Keep keep)
{
    const auto it = prepared(sql, params);
    QElapsedTimer elapsed;
    elapsed.start();
    SqlResult result;
    const bool ok = (*it)->execute(params, &result);
    const PreparedStatement::Error error = (*it)->error();
    if (keep == Keep::No)
        m_statements.erase(it);
    if (!ok)
        fail(error.code, error.text, elapsed.elapsed());
    return result;
}

QList<SqlResult> TDM::call(const QString& sql, const SqlParams& params)
{
    const auto it = prepared(sql, params);
    QElapsedTimer elapsed;
    elapsed.start();
    QList<SqlResult> results;
    if (!(*it)->executeCall(params, &results)) {
        // Results of the call may be left unread on the statement: it is prepared anew.
        const PreparedStatement::Error error = (*it)->error();
        m_statements.erase(it);
        fail(error.code, error.text, elapsed.elapsed());
    }
    return results;
}

SqlResult TDM::read(const QString& sql, const SqlParams& params, Keep keep)
{
    const bool wasOpen = isConnected();
    try {
        return exec(sql, params, keep);
    } catch (const DatabaseError& error) {
        // A link that failed at once was dropped while idle: nothing of this statement ran, and
        // reading again changes nothing. A timeout is not repeated (the server may be stuck
        // with it), nor a failure on a link this call has just opened, nor a part of a unit.
        if (!wasOpen || m_units > 0 || error.kind() != DatabaseError::Kind::LinkLost)
            throw;
    }
    return exec(sql, params, keep);
}

namespace {

qint64 lengthPrefix(qint64 length)
{
    return length < 251 ? 1 : length < 65536 ? 3 : length < 16777216 ? 4 : 9;
}

// The bytes one value takes in the execution packet, as PreparedStatement binds it.
qint64 valueBytes(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return 8;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return 13; // a length byte and at most 12
    case QMetaType::QByteArray:
        return lengthPrefix(value.toByteArray().size()) + value.toByteArray().size();
    default:
        if (value.isNull() && value.typeId() != QMetaType::QString)
            return 0;
        const qint64 length = value.toString().toUtf8().size();
        return lengthPrefix(length) + length;
    }
}

} // namespace

void TDM::checkPacketSize(const QStringList& positions, const SqlParams& params)
{
    // Values larger than the server's max_allowed_packet make it drop the link, and the client
    // library says only that the server has gone away: a photo too large for the server failed
    // every punch of that employee that way. Said before anything is sent instead, so the
    // count must be the packet's own: one byte short and the server drops the link anyway.
    // The execution as the client library sends it: command, statement id, flags and
    // iteration count (10 bytes), a bit a placeholder for NULL, a byte saying that types
    // follow and two bytes of type a placeholder, then the value at each placeholder.
    QHash<QString, const QVariant*> byName;
    for (const auto& param : params)
        byName.insert(param.first, &param.second);
    const qint64 count = positions.size();
    qint64 size = 10 + (count + 7) / 8 + 1 + 2 * count;
    for (const QString& name : positions)
        if (const QVariant* value = byName.value(name))
            size += valueBytes(*value);
    constexpr qint64 SmallestLimit = 1024; // no server takes a smaller max_allowed_packet
    if (size < SmallestLimit)
        return;
    if (m_maxPacket == 0) {
        QSqlQuery query(MyConnection1());
        QElapsedTimer elapsed;
        elapsed.start();
        if (!query.exec(QStringLiteral("SELECT @@max_allowed_packet")) || !query.next())
            fail(query.lastError(), elapsed.elapsed());
        m_maxPacket = query.value(0).toLongLong();
    }
    // The server takes packets shorter than its limit only.
    if (size >= m_maxPacket)
        throw DatabaseError(ER_NET_PACKET_TOO_LARGE,
                            QStringLiteral("O comando levaria %1 bytes; o servidor aceita "
                                           "menos de %2 (max_allowed_packet).")
                                .arg(size)
                                .arg(m_maxPacket));
}

void TDM::execText(const QString& sql)
{
    QSqlQuery query(MyConnection1());
    QElapsedTimer elapsed;
    elapsed.start();
    if (!query.exec(sql))
        fail(query.lastError(), elapsed.elapsed());
}

SqlResult TDM::execBatch(const QString& sql)
{
    // QMYSQL opens every connection with several statements a text allowed (for CALL); values
    // never travel in such a text, only in prepared statements, which take one statement each.
    MYSQL* mysql = clientHandle();
    QElapsedTimer elapsed;
    elapsed.start();
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(mysql_errno(mysql), QString::fromUtf8(mysql_error(mysql)), elapsed.elapsed());
    SqlResult last;
    for (;;) {
        // Every result is read, or the connection would be out of step with the server.
        if (MYSQL_RES* res = mysql_store_result(mysql)) {
            const unsigned count = mysql_num_fields(res);
            const MYSQL_FIELD* fields = mysql_fetch_fields(res);
            QVector<SqlColumn> columns;
            for (unsigned c = 0; c < count; ++c)
                columns.push_back({QString::fromUtf8(fields[c].name), fields[c].type, false});
            QVector<QVector<QVariant>> rows;
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const unsigned long* lengths = mysql_fetch_lengths(res);
                QVector<QVariant> values(count);
                for (unsigned c = 0; c < count; ++c)
                    values[c] = row[c] ? QVariant(QString::fromUtf8(row[c], lengths[c]))
                                       : QVariant(QMetaType(QMetaType::QString));
                rows.push_back(std::move(values));
            }
            mysql_free_result(res);
            last = SqlResult(std::move(columns), std::move(rows));
        } else if (mysql_field_count(mysql) != 0) {
            fail(mysql_errno(mysql), QString::fromUtf8(mysql_error(mysql)), elapsed.elapsed());
        }
        const int more = mysql_next_result(mysql);
        if (more > 0) // a later statement of the batch failed
            fail(mysql_errno(mysql), QString::fromUtf8(mysql_error(mysql)), elapsed.elapsed());
        if (more < 0)
            break;
    }
    return last;
}

void TDM::checkDataset(const QString& table, std::span<const ColumnDecl> declared)
{
    const QString key = table + QString::number(reinterpret_cast<quintptr>(declared.data()));
    if (m_checked.contains(key))
        return;
    openDataset(
        table, declared,
        QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(Tables::columnList(declared), table));
    m_checked.insert(key);
}

SqlResult TDM::openDataset(const QString& table, std::span<const ColumnDecl> declared,
                           const QString& sql, const SqlParams& params, Keep keep)
{
    SqlResult result;
    try {
        result = read(sql, params, keep);
    } catch (const DatabaseError& error) {
        // A statement that names its columns meets a missing one in the server's words; say
        // it as the check below does, with the table.
        if (error.code() == ER_BAD_FIELD_ERROR)
            for (const ColumnDecl& column : declared)
                if (error.detail().contains(QStringLiteral("'%1'").arg(column.name),
                                            Qt::CaseInsensitive))
                    throw DatabaseError(ER_BAD_FIELD_ERROR,
                                        Tables::missingColumn(table, column.name));
        throw;
    }
    const QString fault = Tables::checkColumns(result.columns(), table, declared);
    if (!fault.isEmpty())
        throw DatabaseError(ER_BAD_FIELD_ERROR, fault);
    return result;
}

void TDM::openTable(const QString& table, std::span<const ColumnDecl> columns, QString* firstNome)
{
    SqlResult result = openDataset(
        table, columns, QStringLiteral("SELECT %1 FROM %2").arg(Tables::columnList(columns), table),
        {}, Keep::No);
    if (firstNome && result.next())
        *firstNome = result.value(QStringLiteral("Nome")).toString();
}

void TDM::openSharedTables()
{
    // In this order; a failure leaves that table and the ones after it closed.
    openTable(QStringLiteral("filial"), Tables::filial());
    m_filialOpen = true;
    openTable(QStringLiteral("configuracao"), Tables::configuracao(), &m_configuracaoNome);
    m_configuracaoOpen = true;
    openTable(QStringLiteral("setup_i"), Tables::setupI());
    m_setupOpen = true;
}
