/*
 * Reads and writes employees in table funcionario. A listing carries flags computed on the server,
 * and a single record carries its version text. update() takes that version back and writes only
 * while the row still matches it; when no row changed, it checks again to tell an unchanged row
 * from one changed meanwhile. The password check and the punch check run on the server, and
 * removal deletes an employee only when ponto has no rows for that code, in one statement.
 */
#include "db/FuncionarioGateway.h"

#include "db/UDm.h"

namespace {

// Every column as read, in one value compared by bytes (the password among them), computed on
// the server by a routine with its definer's rights: no account of the program reads a
// password.
const QString Version = QStringLiteral("funcionario_versao(CodigoFuncionario)");

QVariant nullableBytes(const QByteArray& bytes)
{
    // A null byte array becomes a null value of byte-array type, which Qt SQL binds as NULL; an
    // empty but not null array is bound as empty bytes.
    return bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

} // namespace

const QString FuncionarioGateway::PasswordLock = QStringLiteral("ponto.funcionario.senha");

QVector<EmployeeListing> FuncionarioGateway::listAll()
{
    // The inner query computes the photo flag and funcionario_situacao once per employee. The
    // outer one splits the status into its bits 1 and 2 and turns Ativo into 1 or 0. Equal names
    // are ordered by code, so the order is the same on every reading.
    SqlResult result = m_dm.read(
        QStringLiteral("SELECT CodigoFuncionario, NomeFuncionario, Ativo = 'S', foto, "
                       "situacao & 1, situacao & 2 FROM (SELECT CodigoFuncionario, "
                       "NomeFuncionario, Ativo, IFNULL(LENGTH(Foto), 0) > 0 AS foto, "
                       "funcionario_situacao(CodigoFuncionario) AS situacao FROM funcionario) f "
                       "ORDER BY NomeFuncionario, CodigoFuncionario"));
    QVector<EmployeeListing> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back({result.value(0).toInt(), result.value(1).toString(),
                        result.value(2).toInt() == 1, result.value(3).toInt() == 1,
                        result.value(4).toInt() != 0, result.value(5).toInt() != 0});
    return rows;
}

std::optional<EmployeeRecord> FuncionarioGateway::select(int codigo)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT CodigoFuncionario, NomeFuncionario, Ativo, Foto, %1, "
                                 "funcionario_situacao(CodigoFuncionario) & 1 "
                                 "FROM funcionario WHERE CodigoFuncionario = :codigo")
                      .arg(Version),
                  {{QStringLiteral("codigo"), codigo}});
    // nullopt when no employee has that code.
    if (!result.next())
        return std::nullopt;
    return EmployeeRecord{result.value(0).toInt(),    result.value(1).toString(),
                          result.value(2).toString(), result.value(3).toByteArray(),
                          result.value(4).toString(), result.value(5).toInt() != 0};
}

bool FuncionarioGateway::passwordTaken(const QString& senha, int exceptCodigo)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT funcionario_senha_usada(:senha, :codigo)"),
                  {{QStringLiteral("senha"), senha}, {QStringLiteral("codigo"), exceptCodigo}});
    // Taken when the server function returns a positive count; no row at all reads as not taken.
    return result.next() && result.value(0).toInt() > 0;
}

int FuncionarioGateway::insert(const QString& nome, const QString& senha, const QString& ativo,
                               const QByteArray& foto)
{
    const SqlResult result =
        m_dm.exec(QStringLiteral("INSERT INTO funcionario (NomeFuncionario, senha, Ativo, Foto) "
                                 "VALUES (:nome, :senha, :ativo, :foto)"),
                  {{QStringLiteral("nome"), nome},
                   {QStringLiteral("senha"), senha},
                   {QStringLiteral("ativo"), ativo},
                   {QStringLiteral("foto"), nullableBytes(foto)}});
    // The key the server gave the new row, narrowed to int.
    return static_cast<int>(result.lastInsertId);
}

bool FuncionarioGateway::update(int codigo, const QString& version, const EmployeeChange& change)
{
    // An empty change sends no statement and reports success.
    if (change.isEmpty())
        return true;
    QStringList sets;
    SqlParams params{{QStringLiteral("codigo"), codigo}, {QStringLiteral("versao"), version}};
    // Each present field adds "column = :name" to the SET list and binds its value under that
    // name. With a name and Ativo the statement reads SET NomeFuncionario = :nome, Ativo = :ativo
    // WHERE CodigoFuncionario = :codigo AND funcionario_versao(CodigoFuncionario) = :versao.
    const auto set = [&](const char* column, const char* name, const QVariant& value) {
        sets << QStringLiteral("%1 = :%2").arg(QLatin1String(column), QLatin1String(name));
        params << qMakePair(QString::fromLatin1(name), value);
    };
    if (change.nome)
        set("NomeFuncionario", "nome", *change.nome);
    if (change.senha)
        set("senha", "senha",
            change.senha->isNull() ? QVariant(QMetaType(QMetaType::QString))
                                   : QVariant(*change.senha));
    if (change.ativo)
        set("Ativo", "ativo", *change.ativo);
    if (change.foto)
        set("Foto", "foto", nullableBytes(*change.foto));
    // The version comparison in WHERE lets the write happen only while the row is as it was read.
    // A row changed or deleted since then matches nothing.
    const SqlResult result = m_dm.exec(
        QStringLiteral("UPDATE funcionario SET %1 WHERE CodigoFuncionario = :codigo AND %2 = "
                       ":versao")
            .arg(sets.join(QStringLiteral(", ")), Version),
        params);
    if (result.affectedRows > 0)
        return true;
    // No row written: either the values were the ones stored (a password typed again), and
    // the employee is still as read, or the employee changed or went meanwhile.
    SqlResult still = m_dm.read(
        QStringLiteral("SELECT COUNT(*) FROM funcionario WHERE CodigoFuncionario = :codigo AND "
                       "%1 = :versao")
            .arg(Version),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("versao"), version}});
    // True only when exactly one row still has that code and that version.
    return still.next() && still.value(0).toInt() == 1;
}

bool FuncionarioGateway::hasPunches(int codigo)
{
    // The code is bound as a double in both queries on ponto, while funcionario takes it as an
    // int.
    SqlResult result = m_dm.read(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ponto WHERE "
                                                "codigofuncionario = :codigo)"),
                                 {{QStringLiteral("codigo"), double(codigo)}});
    return result.next() && result.value(0).toInt() == 1;
}

bool FuncionarioGateway::removeWithoutPunches(int codigo)
{
    // The check and the deletion are one statement, with the same code bound under two names, one
    // for each placeholder.
    const SqlResult result = m_dm.exec(
        QStringLiteral("DELETE FROM funcionario WHERE CodigoFuncionario = :codigo AND NOT "
                       "EXISTS (SELECT 1 FROM ponto WHERE codigofuncionario = :codigoPonto)"),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("codigoPonto"), double(codigo)}});
    // False when the employee has punches or no longer exists; the two cases are not told apart.
    return result.affectedRows > 0;
}
