#include "db/PontoGateway.h"

#include "db/AppError.h"
#include "db/Formats.h"
#include "db/Tables.h"
#include "db/UDm.h"

namespace {

// Every column but the photo. A photo travels only to a window that draws it, once (photos()):
// naming it at all would make the server read and send every one of them (a year of punches
// with real photos is hundreds of megabytes that the day sheet never shows).
#define PONTO_COLUMNS                                                                              \
    "id, codigofuncionario, nomefuncionario, data, c, dataprocessamento, senha, hora"

const QString DaySql =
    QStringLiteral("SELECT " PONTO_COLUMNS " FROM ponto WHERE (Data=:MData) and senha = :Senha");
// The photo is copied on the server from the employee's row: it does not travel to the
// workstation and back.
const QString InsertSql = QStringLiteral(
    "INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha) "
    "SELECT CodigoFuncionario, :nome, Foto, :data, :hora, :c, :senha FROM funcionario "
    "WHERE CodigoFuncionario = :codigo");

const QString InsertForSql =
    QStringLiteral("INSERT INTO ponto (codigofuncionario, nomefuncionario, senha, c, data, hora) "
                   "SELECT CodigoFuncionario, LEFT(NomeFuncionario, 50), senha, 1, :data, :hora "
                   "FROM funcionario WHERE CodigoFuncionario = :codigo");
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
               ? QStringLiteral("SELECT " PONTO_COLUMNS " FROM ponto WHERE ((DATA >=:DataI) AND "
                                "(DATA <=:Dataf)) and (CodigoFuncionario =:Mnome) Order By "
                                "Date(data),Time(hora),id ")
               : QStringLiteral("SELECT " PONTO_COLUMNS " FROM ponto WHERE ((DATA >=:DataI) AND "
                                "(DATA <=:Dataf)) and (CodigoFuncionario =:Mnome) Order By "
                                "Date(data),Time(hora) ");
}

QVector<PunchRow> PontoGateway::selectDay(const QDate& date, const QString& key)
{
    m_dm.checkDataset(QStringLiteral("ponto"), Tables::ponto());
    SqlResult result =
        m_dm.read(DaySql, {{QStringLiteral("MData"), date}, {QStringLiteral("Senha"), key}});
    return rows(result);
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

int PontoGateway::insert(const PunchRow& punch)
{
    const SqlResult result = m_dm.exec(
        InsertSql,
        {
            {QStringLiteral("codigo"), punch.codigofuncionario},
            {QStringLiteral("nome"),
             Formats::leftCharacters(punch.nomefuncionario, Tables::NomeFuncionarioLength)},
            {QStringLiteral("data"), punch.data},
            {QStringLiteral("hora"), punch.hora},
            {QStringLiteral("c"), punch.c},
            {QStringLiteral("senha"), punch.senha},
        });
    // The employee removed between the lookup and the insert: nothing was stored.
    if (result.affectedRows == 0)
        throw AppError(QStringLiteral("O funcionário desta senha não está mais cadastrado: o "
                                      "ponto não foi gravado."));
    return static_cast<int>(result.lastInsertId);
}

std::optional<PunchRow> PontoGateway::selectById(int id)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT " PONTO_COLUMNS " FROM ponto WHERE id = :id"),
                  {{QStringLiteral("id"), id}});
    const QVector<PunchRow> found = rows(result);
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

int PontoGateway::insertFor(double employeeCode, const PunchChange& change)
{
    const SqlResult result = m_dm.exec(
        InsertForSql, {{QStringLiteral("data"), change.data.value_or(QDate())},
                       {QStringLiteral("hora"), nullableTime(change.hora.value_or(QString()))},
                       {QStringLiteral("codigo"), employeeCode}});
    if (result.affectedRows == 0)
        throw AppError(QStringLiteral("O funcionário pesquisado não está mais cadastrado: a "
                                      "batida não foi gravada. Faça a pesquisa novamente."));
    return static_cast<int>(result.lastInsertId);
}

bool PontoGateway::update(const PunchRow& asRead, const PunchChange& change)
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
    const SqlResult result = m_dm.exec(
        QStringLiteral("UPDATE ponto SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), AsRead),
        params);
    return result.affectedRows > 0;
}

bool PontoGateway::remove(const PunchRow& asRead)
{
    const SqlResult result =
        m_dm.exec(QStringLiteral("DELETE FROM ponto WHERE %1").arg(AsRead), asReadParams(asRead));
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
        row.senha = result.value(senha).toString();
        row.dataprocessamento = result.value(processed).toDateTime();
        rows.push_back(std::move(row));
    }
    return rows;
}
