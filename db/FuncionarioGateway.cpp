#include "db/FuncionarioGateway.h"

#include "db/Tables.h"
#include "db/UDm.h"

namespace {

// Every column as read, in one value compared by bytes: a change of case in the password,
// or of the photo, changes it too; a column's NULL differs from its empty text.
const QString Version =
    QStringLiteral("SHA2(CONCAT(IFNULL(CONCAT('1', NomeFuncionario), '0'), 0x1F, "
                   "IFNULL(CONCAT('1', senha), '0'), 0x1F, IFNULL(CONCAT('1', Ativo), '0'), 0x1F, "
                   "IFNULL(MD5(Foto), '0')), 256)");

QVariant nullableBytes(const QByteArray& bytes)
{
    return bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

} // namespace

const QString FuncionarioGateway::PasswordLock = QStringLiteral("ponto.funcionario.senha");

QVector<EmployeeListing> FuncionarioGateway::listAll()
{
    SqlResult result = m_dm.read(
        QStringLiteral("SELECT f.CodigoFuncionario, f.NomeFuncionario, f.Ativo = 'S', "
                       "IFNULL(LENGTH(f.Foto), 0) > 0, IFNULL(f.senha, '') = '', "
                       "EXISTS (SELECT 1 FROM funcionario o WHERE o.senha = f.senha "
                       "AND o.CodigoFuncionario <> f.CodigoFuncionario) "
                       "FROM funcionario f ORDER BY f.NomeFuncionario, f.CodigoFuncionario"));
    QVector<EmployeeListing> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back({result.value(0).toInt(), result.value(1).toString(),
                        result.value(2).toInt() == 1, result.value(3).toInt() == 1,
                        result.value(4).toInt() == 1, result.value(5).toInt() == 1});
    return rows;
}

std::optional<EmployeeRecord> FuncionarioGateway::select(int codigo)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT CodigoFuncionario, NomeFuncionario, Ativo, Foto, %1 "
                                 "FROM funcionario WHERE CodigoFuncionario = :codigo")
                      .arg(Version),
                  {{QStringLiteral("codigo"), codigo}});
    if (!result.next())
        return std::nullopt;
    return EmployeeRecord{result.value(0).toInt(), result.value(1).toString(),
                          result.value(2).toString(), result.value(3).toByteArray(),
                          result.value(4).toString()};
}

QList<EmployeeName> FuncionarioGateway::withPassword(const QString& key)
{
    // The photo is not brought here: the punch copies it on the server.
    m_dm.checkDataset(QStringLiteral("funcionario"), Tables::employeeLookup());
    SqlResult query = m_dm.read(QStringLiteral("SELECT CodigoFuncionario, NomeFuncionario "
                                               "FROM funcionario WHERE senha = :Senha"),
                                {{QStringLiteral("Senha"), key}});
    QList<EmployeeName> rows;
    while (query.next())
        rows.push_back({query.value(0).toInt(), query.value(1).toString()});
    return rows;
}

bool FuncionarioGateway::passwordTaken(const QString& senha, int exceptCodigo)
{
    SqlResult result =
        m_dm.read(QStringLiteral("SELECT COUNT(*) FROM funcionario "
                                 "WHERE senha = :senha AND CodigoFuncionario <> "
                                 ":codigo"),
                  {{QStringLiteral("senha"), senha}, {QStringLiteral("codigo"), exceptCodigo}});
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
    return static_cast<int>(result.lastInsertId);
}

bool FuncionarioGateway::update(int codigo, const QString& version, const EmployeeChange& change)
{
    if (change.isEmpty())
        return true;
    QStringList sets;
    SqlParams params{{QStringLiteral("codigo"), codigo}, {QStringLiteral("versao"), version}};
    const auto set = [&](const char* column, const char* name, const QVariant& value) {
        sets << QStringLiteral("%1 = :%2").arg(QLatin1String(column), QLatin1String(name));
        params << qMakePair(QString::fromLatin1(name), value);
    };
    if (change.nome)
        set("NomeFuncionario", "nome", *change.nome);
    if (change.senha)
        set("senha", "senha", *change.senha);
    if (change.ativo)
        set("Ativo", "ativo", *change.ativo);
    if (change.foto)
        set("Foto", "foto", nullableBytes(*change.foto));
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
    return still.next() && still.value(0).toInt() == 1;
}

bool FuncionarioGateway::hasPunches(int codigo)
{
    SqlResult result = m_dm.read(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ponto WHERE "
                                                "codigofuncionario = :codigo)"),
                                 {{QStringLiteral("codigo"), double(codigo)}});
    return result.next() && result.value(0).toInt() == 1;
}

bool FuncionarioGateway::removeWithoutPunches(int codigo)
{
    const SqlResult result = m_dm.exec(
        QStringLiteral("DELETE FROM funcionario WHERE CodigoFuncionario = :codigo AND NOT "
                       "EXISTS (SELECT 1 FROM ponto WHERE codigofuncionario = :codigoPonto)"),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("codigoPonto"), double(codigo)}});
    return result.affectedRows > 0;
}
