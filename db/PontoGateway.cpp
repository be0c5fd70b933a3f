#include "db/PontoGateway.h"

#include "db/AppError.h"
#include "db/DatabaseError.h"
#include "db/Formats.h"
#include "db/Tables.h"
#include "db/UDm.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <mysqld_error.h>

namespace {

// The routines of db/routines.sql: the passwords are compared and copied there.
const QString PunchSql = QStringLiteral("CALL ponto_bater(:digitado, :tentativa)");
// The day's list comes without photos: each travels once, when its punch is new or changed
// (photos()). Naming the photo at all would make the server read every one of them.
const QString DaySql = QStringLiteral("CALL ponto_lista(:Senha, :MData)");
const QString InsertForSql = QStringLiteral("CALL ponto_inserir(:codigo, :data, :hora)");
// The punch columns a workstation reads: no password, and no photo. A photo travels only to
// a window that draws it, once (photos()): naming it at all would make the server read and
// send every one of them (a year of punches with real photos is hundreds of megabytes that
// the day sheet never shows).
const QString Columns =
    QStringLiteral("id, codigofuncionario, nomefuncionario, data, c, dataprocessamento, hora");
// People who left still have their punches paid; a code no longer registered keeps the name
// its punches carry.
const QString PunchingSql = QStringLiteral(
    "SELECT p.codigofuncionario, COALESCE(MAX(f.NomeFuncionario), MAX(p.nomefuncionario)) AS "
    "nome FROM ponto p LEFT JOIN funcionario f ON f.CodigoFuncionario = p.codigofuncionario "
    "WHERE p.data >= :DataI AND p.data <= :Dataf AND p.codigofuncionario IS NOT NULL "
    "GROUP BY p.codigofuncionario ORDER BY nome, p.codigofuncionario");
const QString AsRead =
    QStringLiteral("id = :id AND dataprocessamento <=> :lido AND data <=> :dataLida "
                   "AND hora <=> :horaLida");

QVariant nullableTime(const QString& hora)
{
    return hora.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(hora);
}

SqlParams asReadParams(const PunchRow& row)
{
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("lido"), row.dataprocessamento},
            {QStringLiteral("dataLida"), row.data},
            {QStringLiteral("horaLida"), nullableTime(row.hora)}};
}

} // namespace

QString PontoGateway::periodSql(PeriodOrder order)
{
    return order == PeriodOrder::DateTimeId
               ? QStringLiteral("SELECT %1 FROM ponto WHERE ((DATA >=:DataI) AND (DATA <=:Dataf)) "
                                "and (CodigoFuncionario =:Mnome) Order By "
                                "Date(data),Time(hora),id ")
                     .arg(Columns)
               : QStringLiteral("SELECT %1 FROM ponto WHERE ((DATA >=:DataI) AND (DATA <=:Dataf)) "
                                "and (CodigoFuncionario =:Mnome) Order By Date(data),Time(hora) ")
                     .arg(Columns);
}

QList<SqlResult> PontoGateway::callDataset(const QString& sql, const SqlParams& params)
{
    try {
        return m_dm.call(sql, params);
    } catch (const DatabaseError& error) {
        // A column the routine names and a table lacks, told as a dataset tells it: by ponto's
        // name for the list's columns, by the routine's for those of funcionario or the
        // password, which its statements read from both tables.
        static const QRegularExpression unknown(QStringLiteral("Unknown column '([^']+)'"));
        const QRegularExpressionMatch match = unknown.match(error.detail());
        if (error.code() != ER_BAD_FIELD_ERROR || !match.hasMatch())
            throw;
        const QString column = match.captured(1).section(u'.', -1);
        bool listed = false;
        for (const ColumnDecl& declared : Tables::ponto())
            listed =
                listed || column.compare(QLatin1String(declared.name), Qt::CaseInsensitive) == 0;
        const QString routine = sql.section(u' ', 1, 1).section(u'(', 0, 0);
        throw DatabaseError(
            ER_BAD_FIELD_ERROR,
            Tables::missingColumn(listed ? QStringLiteral("ponto") : routine, column));
    }
}

QVector<PunchRow> PontoGateway::listRows(SqlResult& result)
{
    const QString fault =
        Tables::checkColumns(result.columns(), QStringLiteral("ponto"), Tables::ponto());
    if (!fault.isEmpty())
        throw DatabaseError(ER_BAD_FIELD_ERROR, fault);
    return rows(result);
}

void PontoGateway::checkLink()
{
    m_dm.checkLink();
}

QString PontoGateway::newAttempt()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words, 4);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

namespace {

// What the routine answers when it, or the installation, seems broken.
bool installationLike(const DatabaseError& error)
{
    return error.kind() == DatabaseError::Kind::MissingTableOrColumn ||
           error.kind() == DatabaseError::Kind::Other || error.code() == ER_SP_DOES_NOT_EXIST;
}

} // namespace

PunchAttempt PontoGateway::punch(const QString& typed, const QString& token)
{
    QList<SqlResult> results;
    QElapsedTimer sending;
    sending.start();
    for (int attempt = 1;; ++attempt) {
        try {
            results = callDataset(PunchSql, {{QStringLiteral("digitado"), typed},
                                             {QStringLiteral("tentativa"), token}});
            break;
        } catch (const DatabaseError& error) {
            // A cluster node that aborts the routine for another node's write, or whose peer
            // dies, while the routine opens a table or a routine was seen to answer that table
            // or routine as missing, or its body as wrong, and to go on doing so on that
            // connection: the attempt is sent again on a new one, its token keeping it once.
            // A fault of the installation fails every time and is reported when the time is up.
            if (!installationLike(error) || sending.elapsed() >= MissingRetryMs)
                throw;
            m_dm.closeConnection();
            DatabaseError::pauseAfterConflict(attempt);
        }
    }
    PunchAttempt attempt;
    if (results.isEmpty() || !results[0].next())
        throw DatabaseError(ER_BAD_FIELD_ERROR,
                            QStringLiteral("ponto_bater não deu o resultado da batida"));
    attempt.outcome = results[0].value(QStringLiteral("resultado")).toInt();
    attempt.serverNow = results[0].value(QStringLiteral("servidor")).toDateTime();
    // Blank and refused: nothing was looked up, the list stays as it was.
    if (attempt.outcome == 0 || attempt.outcome == 4)
        return attempt;
    if (results.size() < 3)
        throw DatabaseError(ER_BAD_FIELD_ERROR,
                            QStringLiteral("ponto_bater não deu a lista de batidas"));
    attempt.data = results[0].value(QStringLiteral("data")).toDate();
    attempt.key = results[0].value(QStringLiteral("chave")).toString();
    attempt.id = results[0].value(QStringLiteral("id")).toInt();
    attempt.rows = listRows(results[1]);
    if (results[2].next())
        attempt.photo = results[2].value(QStringLiteral("foto")).toByteArray();
    if (results.size() > 3 && results[3].next())
        attempt.receipt = DocumentGateway::receiptOf(results[3]);
    return attempt;
}

QVector<PunchRow> PontoGateway::selectDay(const QDate& date, const QString& key,
                                          QDateTime* serverNow)
{
    const SqlParams params{{QStringLiteral("MData"), date}, {QStringLiteral("Senha"), key}};
    const bool wasOpen = m_dm.isConnected();
    QList<SqlResult> results;
    try {
        results = callDataset(DaySql, params);
    } catch (const DatabaseError& error) {
        // Only reads: a link dropped while idle is read again once, as TDM::read() does.
        if (!wasOpen || error.kind() != DatabaseError::Kind::LinkLost)
            throw;
        results = callDataset(DaySql, params);
    }
    if (results.isEmpty())
        throw DatabaseError(ER_BAD_FIELD_ERROR,
                            QStringLiteral("ponto_lista não deu a lista de batidas"));
    if (serverNow && results.size() > 1 && results[1].next())
        *serverNow = results[1].value(QStringLiteral("servidor")).toDateTime();
    return listRows(results[0]);
}

QDateTime PontoGateway::serverNow()
{
    // The session keeps the server's zone: the program never sets another.
    SqlResult result = m_dm.read(QStringLiteral("SELECT SYSDATE(3)"));
    return result.next() ? result.value(0).toDateTime() : QDateTime();
}

QVector<PunchRow> PontoGateway::selectPeriod(double employeeCode, const QDate& first,
                                             const QDate& last, PeriodOrder order)
{
    m_dm.checkDataset(QStringLiteral("ponto"), Tables::ponto());
    SqlResult result = m_dm.read(periodSql(order), {{QStringLiteral("DataI"), first},
                                                    {QStringLiteral("Dataf"), last},
                                                    {QStringLiteral("Mnome"), employeeCode}});
    return rows(result);
}

QVector<PunchRow> PontoGateway::markTimes(double employeeCode, const QDate& first,
                                          const QDate& last)
{
    SqlResult result = m_dm.read(QStringLiteral("SELECT data, hora FROM ponto WHERE data >= :DataI "
                                                "AND data <= :Dataf AND codigofuncionario = "
                                                ":Mnome ORDER BY data, hora"),
                                 {{QStringLiteral("DataI"), first},
                                  {QStringLiteral("Dataf"), last},
                                  {QStringLiteral("Mnome"), employeeCode}});
    QVector<PunchRow> rows;
    rows.reserve(result.size());
    while (result.next()) {
        PunchRow row;
        row.codigofuncionario = employeeCode;
        row.data = result.value(0).toDate();
        const QVariant time = result.value(1);
        row.hora = time.isNull() ? QString() : time.toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

QVector<PunchingEmployee> PontoGateway::employeesWithPunches(const QDate& first, const QDate& last)
{
    SqlResult result =
        m_dm.read(PunchingSql, {{QStringLiteral("DataI"), first}, {QStringLiteral("Dataf"), last}});
    QVector<PunchingEmployee> employees;
    employees.reserve(result.size());
    while (result.next())
        employees.push_back({result.value(0).toInt(), result.value(1).toString()});
    return employees;
}

QHash<int, QByteArray> PontoGateway::photos(const QList<int>& ids)
{
    QHash<int, QByteArray> photos;
    if (ids.isEmpty())
        return photos;
    QStringList marks;
    SqlParams params;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        marks << QStringLiteral(":i%1").arg(i);
        params << qMakePair(QStringLiteral("i%1").arg(i), QVariant(ids[i]));
    }
    // One punch is the usual case (the one just stored): that text is kept prepared.
    SqlResult result = m_dm.read(
        QStringLiteral("SELECT id, foto FROM ponto WHERE id IN (%1)").arg(marks.join(u',')), params,
        ids.size() == 1 ? TDM::Keep::Yes : TDM::Keep::No);
    while (result.next())
        photos.insert(result.value(0).toInt(), result.value(1).toByteArray());
    return photos;
}

bool PontoGateway::mayCorrect()
{
    // The server lists an account's own rights only, and a supervisor's include this one.
    SqlResult result = m_dm.read(QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.TABLE_PRIVILEGES WHERE TABLE_SCHEMA = "
        "DATABASE() AND TABLE_NAME = 'ponto' AND PRIVILEGE_TYPE = 'UPDATE'"));
    return result.next() && result.value(0).toInt() > 0;
}

std::optional<PunchRow> PontoGateway::selectById(int id)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT %1, foto FROM ponto WHERE id = :id").arg(Columns),
                  {{QStringLiteral("id"), id}});
    const QVector<PunchRow> found = rows(result);
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

template <class Write> auto PontoGateway::withReason(const QString& reason, Write write)
{
    // The journal's trigger reads the reason from the session during the statement; it is
    // cleared right after, so no later change of this session carries it.
    m_dm.exec(QStringLiteral("SET @ponto_motivo = :motivo"), {{QStringLiteral("motivo"), reason}});
    const auto clear = qScopeGuard([this] {
        if (m_dm.isConnected()) {
            try {
                m_dm.exec(QStringLiteral("SET @ponto_motivo = NULL"));
            } catch (...) {
            }
        }
    });
    return write();
}

int PontoGateway::insertFor(double employeeCode, const PunchChange& change, const QString& reason)
{
    QList<SqlResult> results = withReason(reason, [&] {
        return m_dm.call(InsertForSql,
                         {{QStringLiteral("data"), change.data.value_or(QDate())},
                          {QStringLiteral("hora"), nullableTime(change.hora.value_or(QString()))},
                          {QStringLiteral("codigo"), employeeCode}});
    });
    if (results.isEmpty() || !results[0].next() || results[0].value(0).toInt() == 0)
        throw AppError(QStringLiteral("O funcionário pesquisado não está mais cadastrado: a "
                                      "batida não foi gravada. Faça a pesquisa novamente."));
    return results[0].value(1).toInt();
}

bool PontoGateway::update(const PunchRow& asRead, const PunchChange& change, const QString& reason)
{
    if (change.isEmpty())
        return true;
    QStringList sets;
    SqlParams params = asReadParams(asRead);
    if (change.data) {
        sets << QStringLiteral("data = :data");
        params << qMakePair(QStringLiteral("data"), QVariant(*change.data));
    }
    if (change.hora) {
        sets << QStringLiteral("hora = :hora");
        params << qMakePair(QStringLiteral("hora"), nullableTime(*change.hora));
    }
    // Only values that differ from the row as read are sent, so a row found is a row changed:
    // the count of changed rows tells whether the row was still there as it was read.
    const SqlResult result = withReason(reason, [&] {
        return m_dm.exec(QStringLiteral("UPDATE ponto SET %1 WHERE %2")
                             .arg(sets.join(QStringLiteral(", ")), AsRead),
                         params);
    });
    return result.affectedRows > 0;
}

bool PontoGateway::remove(const PunchRow& asRead, const QString& reason)
{
    const SqlResult result = withReason(reason, [&] {
        return m_dm.exec(QStringLiteral("DELETE FROM ponto WHERE %1").arg(AsRead),
                         asReadParams(asRead));
    });
    return result.affectedRows > 0;
}

QVector<PunchRow> PontoGateway::rows(SqlResult& result)
{
    const int id = result.indexOf(QStringLiteral("id"));
    const int codigo = result.indexOf(QStringLiteral("codigofuncionario"));
    const int nome = result.indexOf(QStringLiteral("nomefuncionario"));
    const int data = result.indexOf(QStringLiteral("data"));
    const int hora = result.indexOf(QStringLiteral("hora"));
    const int c = result.indexOf(QStringLiteral("c"));
    const int senha = result.indexOf(QStringLiteral("senha"));
    const int processed = result.indexOf(QStringLiteral("dataprocessamento"));
    QVector<PunchRow> rows;
    rows.reserve(result.size());
    while (result.next()) {
        PunchRow row;
        row.id = result.value(id).toInt();
        row.codigofuncionario = result.value(codigo).toDouble();
        row.nomefuncionario = result.value(nome).toString();
        row.data = result.value(data).toDate();
        row.hora = result.value(hora).toString();
        row.c = result.value(c).toDouble();
        if (senha >= 0) // no account of the program reads it
            row.senha = result.value(senha).toString();
        row.dataprocessamento = result.value(processed).toDateTime();
        rows.push_back(std::move(row));
    }
    return rows;
}
