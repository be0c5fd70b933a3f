#include "db/PontoGateway.h"

#include "db/Formats.h"
#include "db/Tables.h"
#include "db/UDm.h"

namespace {

const QString DaySql = QStringLiteral("SELECT * FROM ponto WHERE (Data=:MData) and senha = :Senha");
const QString InsertSql = QStringLiteral(
    "INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha) "
    "VALUES (:codigo, :nome, :foto, :data, :hora, :c, :senha)");

QVariant nullableBytes(const QByteArray& bytes)
{
    // A missing photo is stored as NULL, an empty one as zero bytes.
    return bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

// The changed columns as names and values, in table order.
void changedColumns(const PunchChange& change, QStringList* columns, SqlParams* params)
{
    if (change.data) {
        *columns << QStringLiteral("data");
        *params << qMakePair(QStringLiteral("data"), QVariant(*change.data));
    }
    if (change.hora) {
        *columns << QStringLiteral("hora");
        *params << qMakePair(QStringLiteral("hora"), QVariant(*change.hora));
    }
}

} // namespace

QString PontoGateway::periodSql(PeriodOrder order)
{
    return order == PeriodOrder::DateTimeId
               ? QStringLiteral("SELECT * FROM ponto WHERE ((DATA >=:DataI) AND (DATA <=:Dataf)) "
                                "and (CodigoFuncionario =:Mnome) Order By "
                                "Date(data),Time(hora),id ")
               : QStringLiteral("SELECT * FROM ponto WHERE ((DATA >=:DataI) AND (DATA <=:Dataf)) "
                                "and (CodigoFuncionario =:Mnome) Order By Date(data),Time(hora) ");
}

QVector<PunchRow> PontoGateway::selectDay(const QDate& date, const QString& key)
{
    SqlResult result =
        m_dm.openDataset(QStringLiteral("ponto"), Tables::ponto(), DaySql,
                         {{QStringLiteral("MData"), date}, {QStringLiteral("Senha"), key}});
    return rows(result);
}

QVector<PunchRow> PontoGateway::selectPeriod(double employeeCode, const QDate& first,
                                             const QDate& last, PeriodOrder order)
{
    SqlResult result = m_dm.openDataset(QStringLiteral("ponto"), Tables::ponto(), periodSql(order),
                                        {{QStringLiteral("DataI"), first},
                                         {QStringLiteral("Dataf"), last},
                                         {QStringLiteral("Mnome"), employeeCode}});
    return rows(result);
}

int PontoGateway::insert(const PunchRow& punch)
{
    const SqlResult result = m_dm.exec(
        InsertSql,
        {
            {QStringLiteral("codigo"), punch.codigofuncionario},
            {QStringLiteral("nome"),
             Formats::leftCharacters(punch.nomefuncionario, Tables::NomeFuncionarioLength)},
            {QStringLiteral("foto"), nullableBytes(punch.foto)},
            {QStringLiteral("data"), punch.data},
            {QStringLiteral("hora"), punch.hora},
            {QStringLiteral("c"), punch.c},
            {QStringLiteral("senha"), punch.senha},
        });
    return static_cast<int>(result.lastInsertId);
}

int PontoGateway::insert(const PunchChange& change)
{
    QStringList columns;
    SqlParams params;
    changedColumns(change, &columns, &params);
    QStringList values;
    for (const QString& column : std::as_const(columns))
        values << QLatin1Char(':') + column;
    const SqlResult result =
        m_dm.exec(QStringLiteral("INSERT INTO ponto (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                  params);
    return static_cast<int>(result.lastInsertId);
}

void PontoGateway::update(int id, const PunchChange& change)
{
    QStringList columns;
    SqlParams params;
    changedColumns(change, &columns, &params);
    if (columns.isEmpty())
        return;
    QStringList sets;
    for (const QString& column : std::as_const(columns))
        sets << QStringLiteral("%1 = :%1").arg(column);
    params << qMakePair(QStringLiteral("id"), QVariant(id));
    m_dm.exec(
        QStringLiteral("UPDATE ponto SET %1 WHERE id = :id").arg(sets.join(QStringLiteral(", "))),
        params);
}

void PontoGateway::remove(int id)
{
    m_dm.exec(QStringLiteral("DELETE FROM ponto WHERE id = :id"), {{QStringLiteral("id"), id}});
}

QVector<PunchRow> PontoGateway::rows(SqlResult& result)
{
    const int id = result.indexOf(QStringLiteral("id"));
    const int codigo = result.indexOf(QStringLiteral("codigofuncionario"));
    const int nome = result.indexOf(QStringLiteral("nomefuncionario"));
    const int data = result.indexOf(QStringLiteral("data"));
    const int hora = result.indexOf(QStringLiteral("hora"));
    const int foto = result.indexOf(QStringLiteral("foto"));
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
        row.foto = result.value(foto).toByteArray();
        row.c = result.value(c).toDouble();
        row.senha = result.value(senha).toString();
        row.dataprocessamento = result.value(processed).toDateTime();
        rows.push_back(std::move(row));
    }
    return rows;
}
