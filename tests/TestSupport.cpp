/*
 * Test harness around a MySQL test server. TestDatabase builds a freshly installed database per
 * test name with its own workstation and supervisor accounts. It administers the database as root
 * over the Unix socket and hands tests connection settings, SQL helpers and seeding functions. The
 * server's port and socket come from environment variables, and a missing one ends the process.
 * The free functions open further connections, make sample photos, send clicks and keys through a
 * widget's window handle and list open report previews. SQL failures stop the run through qFatal
 * instead of returning errors.
 */
#include "tests/TestSupport.h"

#include "app/Application.h"
#include "db/Installation.h"
#include "db/Journal.h"
#include "reports/ReportPreview.h"
#include "ui/Artwork.h"

#include <QBuffer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

void setUpTestApplication()
{
    QApplication::setApplicationName(QStringLiteral("Ponto"));
    TApplication::setUpLanguage();
}

int TestDatabase::port()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("PONTO_TEST_PORT", &ok);
    // The process exits at once rather than running the tests against some default port.
    if (!ok) {
        std::fputs("PONTO_TEST_PORT is not set: run the tests through scripts/test.sh, which "
                   "starts the test server.\n",
                   stderr);
        std::exit(1);
    }
    return port;
}

QString TestDatabase::socket()
{
    const QString path = qEnvironmentVariable("PONTO_TEST_SOCKET");
    if (path.isEmpty()) {
        std::fputs("PONTO_TEST_SOCKET is not set: run the tests through scripts/test.sh, which "
                   "starts the test server.\n",
                   stderr);
        std::exit(1);
    }
    return path;
}

TestDatabase::TestDatabase(const QString& name)
    : m_name(QStringLiteral("t_") + name), m_connection(QStringLiteral("admin_") + name),
      m_supervisor(QStringLiteral("sup_") + name.left(28))
{
    // The server's root on its socket: the administrator that ponto-admin would be given.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connection);
    db.setHostName(QStringLiteral("localhost"));
    db.setUserName(QStringLiteral("root"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket());
    if (!db.open()) {
        std::fprintf(stderr, "test server not reachable: %s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    QSqlQuery q(db);
    // Anything left by an earlier run, both the database and the accounts, is dropped first so the
    // installation starts from nothing.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    dropAccounts();
    try {
        Installation installation(db, m_name);
        installation.installSchema();
        const Installation::Workstation workstation =
            installation.setUpAccounts(QStringLiteral("127.0.0.1"), true);
        m_user = workstation.user;
        m_password = workstation.password;
        m_supervisorPassword = Installation::supervisorPassword(Installation::randomPassword(16));
        installation.addSupervisor(m_supervisor, QStringLiteral("127.0.0.1"), m_supervisorPassword);
    } catch (const AppError& error) {
        std::fprintf(stderr, "cannot install %s: %s\n", qPrintable(m_name),
                     qPrintable(error.text()));
        std::exit(1);
    }
}

void TestDatabase::dropAccounts()
{
    QSqlQuery q(admin());
    for (const QString& user : {Installation::workstationAccount(m_name), m_supervisor})
        q.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user));
}

TestDatabase::~TestDatabase()
{
    {
        QSqlDatabase db = admin();
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
        dropAccounts();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

ConnectionSettings TestDatabase::settings() const
{
    // The workstation account over TCP on the test port.
    ConnectionSettings settings{port(), QStringLiteral("127.0.0.1"), m_name};
    settings.user = m_user;
    settings.password = m_password;
    return settings;
}

ConnectionSettings TestDatabase::supervisorSettings() const
{
    // Same server and database, but with the supervisor's account.
    ConnectionSettings settings = this->settings();
    settings.user = m_supervisor;
    settings.password = m_supervisorPassword;
    return settings;
}

QSqlDatabase openWorkstation(const QString& name, const ConnectionSettings& settings)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(settings.server);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(settings.database);
    if (!db.open())
        qFatal("%s: %s", qPrintable(name), qPrintable(db.lastError().text()));
    return db;
}

QSqlDatabase openAdministrator(const QString& name, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(QStringLiteral("localhost"));
    db.setUserName(QStringLiteral("root"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + TestDatabase::socket());
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("%s: %s", qPrintable(name), qPrintable(db.lastError().text()));
    return db;
}

QSqlDatabase TestDatabase::admin() const
{
    // Looks up, by its name, the root connection opened in the constructor.
    return QSqlDatabase::database(m_connection);
}

static QSqlQuery run(QSqlDatabase db, const QString& statement, const SqlParams& params)
{
    QSqlQuery q(db);
    // Without parameters the statement runs directly. With them it is prepared and each name is
    // bound with a leading colon, so params give names without it.
    if (params.isEmpty()) {
        if (!q.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        return q;
    }
    if (!q.prepare(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    for (const auto& [name, value] : params)
        q.bindValue(QLatin1Char(':') + name, value);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return q;
}

void TestDatabase::sql(const QString& statement, const SqlParams& params)
{
    run(admin(), statement, params);
}

QVariant TestDatabase::scalar(const QString& statement, const SqlParams& params)
{
    QSqlQuery q = run(admin(), statement, params);
    // Returns the first column of the first row, or an invalid QVariant when there is no row.
    return q.next() ? q.value(0) : QVariant();
}

void TestDatabase::emptyTables()
{
    const JournalCheck check = Journal::verify(admin());
    // A broken journal stops the run unless the test marked it broken on purpose; the flag is
    // cleared on each call, so it covers one test only.
    if (!check.intact && !m_journalBrokenOnPurpose)
        qFatal("%s: the journal's chain is broken: %s", qPrintable(m_name),
               qPrintable(check.fault));
    m_journalBrokenOnPurpose = false;
    for (const char* table :
         {"ponto", "funcionario", "pontocontadortemp", "configuracao", "setup_i", "filial",
          "ponto_tentativa", "ponto_acesso", "ponto_vez",
          // the assignments before the schedules they name
          "horario_funcionario", "horario", "banco_lancamento", "banco_horas", "feriado", "empresa",
          "funcionario_identificacao", "supervisor_identificacao"})
        sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Each test starts a journal of its own, as a new installation has it.
    sql(QStringLiteral("DELETE FROM ponto_registro"));
    // Resetting the counter's sequence, NSR and both hashes makes the next record start a new
    // chain, as in a fresh installation.
    sql(QStringLiteral(
        "UPDATE ponto_registro_contador SET seq = 0, nsr = 0, hash = '', hash_afd = ''"));
}

int TestDatabase::addEmployee(const QString& name, const QString& senha, const QString& ativo,
                              const QByteArray& foto)
{
    // A null photo or status is bound as a typed null so the column receives SQL NULL. The
    // function returns the new row's auto-increment id.
    QSqlQuery q = run(
        admin(),
        QStringLiteral("INSERT INTO funcionario (NomeFuncionario, Foto, senha, Ativo) "
                       "VALUES (:nome, :foto, :senha, :ativo)"),
        {{"nome", name},
         {"foto", foto.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(foto)},
         {"senha", senha},
         {"ativo", ativo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ativo)}});
    return q.lastInsertId().toInt();
}

int TestDatabase::addPunch(int codigo, const QString& nome, const QDate& data, const QString& hora,
                           const QString& senha)
{
    // Every punch is written with c = 1 and codigo bound as a double; a null hora becomes SQL
    // NULL.
    QSqlQuery q = run(admin(),
                      QStringLiteral("INSERT INTO ponto (codigofuncionario, nomefuncionario, data, "
                                     "hora, c, senha) VALUES (:codigo, :nome, :data, :hora, 1, "
                                     ":senha)"),
                      {{"codigo", double(codigo)},
                       {"nome", nome},
                       {"data", data},
                       {"hora", hora.isNull() ? QVariant(QMetaType(QMetaType::QString)) : hora},
                       {"senha", senha}});
    return q.lastInsertId().toInt();
}

QByteArray samplePhoto(const char* format, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Draws a portrait at `size` and encodes it in `format`, e.g. "PNG".
    Artwork::portrait(QStringLiteral("Teste Foto"), Qt::darkGreen, size).save(&buffer, format);
    return bytes;
}

void clickThrough(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QWidget* window = widget->window();
    // A null point means the centre, so asking for (0, 0) also clicks the centre.
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    // The click goes to the window handle at the widget's position mapped into the window. It
    // passes through the window's own event delivery and reaches whatever widget lies on top at
    // that point.
    QTest::mouseClick(window->windowHandle(), button, Qt::NoModifier, widget->mapTo(window, local));
}

void keyThrough(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

void typeThrough(QWidget* widget, const QString& text)
{
    // Each character is sent to the window as its Latin-1 key, so the focused widget receives it.
    for (QChar ch : text)
        QTest::keyClick(widget->window()->windowHandle(), ch.toLatin1());
}

QList<ReportPreview*> openPreviews()
{
    QList<ReportPreview*> list;
    // Only visible top-level previews are listed; hidden ones are skipped.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreview*>(widget); preview && preview->isVisible())
            list << preview;
    return list;
}
