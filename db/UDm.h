#pragma once
// Data floor (db/): the data module and its one connection.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "db/SqlResult.h"

#include <memory>
#include <span>

struct ColumnDecl;
class PreparedStatement;
class QSqlError;
struct st_mysql;

class ProfileFile;

// One server of SERVIDOR's list, as the client library is given it.
struct ServerAddress
{
    QString host; // this machine as 127.0.0.1
    int port = 3306;
    QString written; // as the list has it, for the caption

    bool operator==(const ServerAddress&) const = default;
};

// Server location and account as Admin.ini gives them.
struct ConnectionSettings
{
    int port = 0;
    QString server;
    QString database;
    // The account: the program holds none of its own, so without USUARIO nothing connects.
    QString user{};
    QString password{};
    // A CA file: the link must then be encrypted and the server's certificate and name
    // verified against it.
    QString ca{};

    static ConnectionSettings fromProfile(const ProfileFile& profile);
    // SERVIDOR's servers in order: names or addresses separated by commas, each with its own
    // port after ':' ("[address]:port" for an IPv6 address) or else PORTA's. An empty SERVIDOR
    // is this machine. Throws AppError for a port that is not a number from 1 to 65535.
    QList<ServerAddress> servers() const;
};

// Named values for a statement's placeholders, names without the colon.
using SqlParams = QList<QPair<QString, QVariant>>;

// The data module: the one database connection and the three shared tables opened at start.
class TDM : public QObject
{
    Q_OBJECT

public:
    static constexpr int ConnectTimeoutSeconds = 120;
    // Connecting is first tried for this long as usual; a server still silent after it is
    // waited for in an event loop, where the windows show the wait (db/ServerGreeting.h).
    static constexpr int QuietConnectSeconds = 1;
    // How long one read from the server, or one write to it, may take before the link is
    // given up: a silent server or network path then ends the action instead of freezing the
    // window until TCP gives up. Longer than every wait the program asks the server for (the
    // day sheet's named lock and its lock waits, 5 s each) with room for the statement's own
    // work; well under a minute, which is what a user waits at most for a dead server.
    static constexpr int IoTimeoutSeconds = 15;

    explicit TDM(QObject* parent = nullptr,
                 const QString& connectionName = QStringLiteral("MyConnection1"));
    ~TDM() override;

    // Start-up: reads Admin.ini beside the executable, connects and opens the shared tables.
    // Throws AppError at the first failure; what opened before it stays open, and the caller
    // reports it and goes on.
    void DataModuleCreate();
    void DataModuleCreate(const ConnectionSettings& settings);

    static QString profilePath();
    // A node of a cluster answers while it is out of the cluster's majority or still catching
    // up, and then refuses every statement: such a node is passed over for the next of the
    // list. A server of no cluster has no such status and is ready.
    static bool readyForStatements(const QSqlDatabase& db);

    // The server in use as SERVIDOR writes it; before any connection, the first of the list.
    QString serverName() const;
    const ConnectionSettings& settings() const { return m_settings; }

    // Connects with other settings (a supervisor's account), opening no shared table. Throws
    // DatabaseError, or AppError as MyConnection1() does.
    void connectAs(const ConnectionSettings& settings);

    bool tbFilialOpen() const { return m_filialOpen; }
    bool tbConfiguracaoOpen() const { return m_configuracaoOpen; }
    bool tbsetupIOpen() const { return m_setupOpen; }
    // Nome of the first row of configuracao; empty when that table is not open or empty.
    QString tbConfiguracaoNome() const { return m_configuracaoNome; }
    // After the company name was saved on this workstation: the main window shows it at once.
    void setConfiguracaoNome(const QString& name);

    // The open connection, opened first when it is closed. Throws DatabaseError, or AppError
    // when Admin.ini names no account or the server fails the CA's check.
    QSqlDatabase MyConnection1();
    bool isConnected() const;

    // Runs a prepared statement (kept for the next call with the same text) and reads its
    // whole result. Every placeholder of the text must get a value and every value a
    // placeholder. Throws DatabaseError: a Portuguese sentence, then the server's text.
    // Keep::No for texts that are seldom sent again (built for a number of rows).
    enum class Keep
    {
        Yes,
        No
    };
    SqlResult exec(const QString& sql, const SqlParams& params = {}, Keep keep = Keep::Yes);
    // A statement that only reads: like exec(), but when it meets a link the server dropped
    // (idle too long, restarted, killed) it is sent once more on a fresh connection before
    // anything is reported. exec() never sends a statement twice.
    SqlResult read(const QString& sql, const SqlParams& params = {}, Keep keep = Keep::Yes);

    // Statements that hold together, like a day sheet build under its named lock: while a
    // unit lives, read() sends nothing again on its own, since what the unit held on the
    // lost link (the lock) is gone; the unit is started again as a whole or not at all.
    class Unit
    {
    public:
        explicit Unit(TDM& dm) : m_dm(dm) { ++m_dm.m_units; }
        ~Unit() { --m_dm.m_units; }
        Unit(const Unit&) = delete;
        Unit& operator=(const Unit&) = delete;

    private:
        TDM& m_dm;
    };
    // Opens a dataset of a table: reads, then checks that the result holds every
    // column the dataset declares, with its kind. Throws DatabaseError naming the table and
    // the column.
    SqlResult openDataset(const QString& table, std::span<const ColumnDecl> declared,
                          const QString& sql, const SqlParams& params = {}, Keep keep = Keep::Yes);
    // The same check, once for each connection, from a statement that reads no row: for a
    // dataset whose statement leaves a column out (the photos that a list fetches apart).
    void checkDataset(const QString& table, std::span<const ColumnDecl> declared);
    // A CALL of a stored routine: every result it gives, in order (its final status is not
    // among them). Never sent again on its own, like exec().
    QList<SqlResult> call(const QString& sql, const SqlParams& params = {});
    // A statement without parameters sent as text (TRUNCATE, locks, transactions).
    void execText(const QString& sql);
    // Statements separated by ';', sent as text in one round trip: only the program's own
    // constant texts, never a value from outside. Gives the last result, its values as text.
    SqlResult execBatch(const QString& sql);

    void closeConnection();
    // Before a statement that is never sent twice: a link the server dropped while the
    // connection was idle is found by a ping and closed, so the statement goes on a new one.
    void checkLink();

signals:
    void configuracaoNomeChanged(const QString& name);
    // A connection was opened on another server of SERVIDOR's list than the last one.
    void serverChanged(const QString& server);

private:
    // Throws DatabaseError for a statement that failed after elapsedMs; a lost link closes the
    // connection first so that the next access opens it again.
    [[noreturn]] void fail(const QSqlError& error, qint64 elapsedMs);
    [[noreturn]] void fail(unsigned code, const QString& text, qint64 elapsedMs);

    void applySettings();
    // The client library's handle of the open connection.
    st_mysql* clientHandle();
    // Opens the connection within ConnectTimeoutSeconds; throws DatabaseError, or AppError
    // when the user gave the wait up.
    void open(QSqlDatabase& db);
    [[noreturn]] static void failedToOpen(const QSqlDatabase& db);
    void openSharedTables();
    void openTable(const QString& table, std::span<const ColumnDecl> columns,
                   QString* firstNome = nullptr);

    // Opens on the first server of several that answers within a short limit; a node of a
    // cluster that is not ready for statements counts as not answering.
    void openFirstOf(QSqlDatabase& db, const QList<ServerAddress>& servers);
    void setServer(QSqlDatabase& db, const ServerAddress& server);

    QString m_connectionName;
    ConnectionSettings m_settings;
    QString m_serverInUse;
    // Throws DatabaseError when the values are larger than the server takes in one packet.
    void checkPacketSize(const QStringList& positions, const SqlParams& params);

    using Statements = QHash<QString, std::shared_ptr<PreparedStatement>>;
    // The statement prepared for the text (kept for the next call), its values checked
    // against its placeholders and the server's packet size. Throws.
    Statements::iterator prepared(const QString& sql, const SqlParams& params);

    Statements m_statements;
    qint64 m_maxPacket = 0; // the server's max_allowed_packet; 0 until it is asked for
    int m_units = 0;
    QSet<QString> m_checked; // datasets checked on this connection (checkDataset)
    bool m_filialOpen = false;
    bool m_configuracaoOpen = false;
    bool m_setupOpen = false;
    QString m_configuracaoNome;
};

// The application's data module, created at start before any window.
extern TDM* DM;
