/*
 * Reads and writes the employer's one row and the employees' identification documents, and reads
 * the journal rows the legal files are built from, all through the TDM it was given. Writes go
 * through keepingRules, which turns a trigger's SIGNAL, a duplicate CPF or a CHECK refusal into an
 * AppError sentence and lets any other failure pass unchanged. Empty texts are bound as typed
 * nulls by orNull, and nulls read back as empty texts by textOf, so a caller never tells an empty
 * field from a null column. The server formats the dates and times it sends.
 */
#include "db/LegalGateway.h"

#include "db/DatabaseError.h"
#include "db/UDm.h"

namespace {

// The server's refusal of a document, as the sentence a user reads; other failures as they
// came.
template <typename Call> auto keepingRules(Call call) -> decltype(call())
{
    // The call's own result is returned as it is, so the wrapper keeps exec's return type; only
    // DatabaseError is caught.
    try {
        return call();
    } catch (const DatabaseError& error) {
        switch (error.code()) {
        case 1644: // SIGNAL of a trigger: its text is the sentence
            throw AppError(error.detail());
        case 1062: // the unique CPF
            throw AppError(QStringLiteral("Esse CPF já é de outro funcionário."));
        case 4025: // a CHECK constraint
            throw AppError(QStringLiteral("O servidor recusou o valor: %1").arg(error.detail()));
        default:
            // A bare throw rethrows the same DatabaseError, so its code and kind reach the caller
            // untouched, a lost link included.
            throw;
        }
    }
}

// A null QVariant of type QString makes the driver bind a typed NULL rather than an empty string;
// a blank cno is stored as NULL and comes back as "" through textOf.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Only '.', '-', '/' and whitespace are dropped: "123.456.789-09" becomes "12345678909", while a
// letter or another sign is kept for the server's check digits to refuse.
QString LegalGateway::digits(const QString& typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c != u'.' && c != u'-' && c != u'/' && !c.isSpace())
            digits += c;
    }
    return digits;
}

// Only id 1 is read, the one row saveEmpresa writes; with no row saved yet the result is nullopt.
// A null tipo or desenvolvedor_tipo reads as 0 through toInt.
std::optional<EmpresaRow> LegalGateway::empresa()
{
    SqlResult result = m_dm.read(QStringLiteral(
        "SELECT tipo, documento, cno, caepf, razao_social, local_trabalho, inpi, "
        "desenvolvedor_tipo, desenvolvedor, desenvolvedor_nome FROM empresa WHERE id = 1"));
    if (!result.next())
        return std::nullopt;
    return EmpresaRow{result.value(0).toInt(), textOf(result.value(1)), textOf(result.value(2)),
                      textOf(result.value(3)), textOf(result.value(4)), textOf(result.value(5)),
                      textOf(result.value(6)), result.value(7).toInt(), textOf(result.value(8)),
                      textOf(result.value(9))};
}

// The id is fixed at 1, so the first save inserts and every later one overwrites that row through
// ON DUPLICATE KEY UPDATE. Only cno, caepf, inpi and desenvolvedorNome become NULL when empty; the
// other texts are sent even when blank.
void LegalGateway::saveEmpresa(const EmpresaRow& row)
{
    keepingRules([&] {
        return m_dm.exec(
            QStringLiteral(
                "INSERT INTO empresa (id, tipo, documento, cno, caepf, razao_social, "
                "local_trabalho, inpi, desenvolvedor_tipo, desenvolvedor, desenvolvedor_nome) "
                "VALUES (1, :tipo, :documento, :cno, :caepf, :razao, :local, :inpi, :devtipo, "
                ":dev, :devnome) ON DUPLICATE KEY UPDATE tipo = VALUES(tipo), documento = "
                "VALUES(documento), cno = VALUES(cno), caepf = VALUES(caepf), razao_social = "
                "VALUES(razao_social), local_trabalho = VALUES(local_trabalho), inpi = "
                "VALUES(inpi), desenvolvedor_tipo = VALUES(desenvolvedor_tipo), desenvolvedor = "
                "VALUES(desenvolvedor), desenvolvedor_nome = VALUES(desenvolvedor_nome)"),
            {{QStringLiteral("tipo"), row.tipo},
             {QStringLiteral("documento"), row.documento},
             {QStringLiteral("cno"), orNull(row.cno)},
             {QStringLiteral("caepf"), orNull(row.caepf)},
             {QStringLiteral("razao"), row.razaoSocial},
             {QStringLiteral("local"), row.localTrabalho},
             {QStringLiteral("inpi"), orNull(row.inpi)},
             {QStringLiteral("devtipo"), row.desenvolvedorTipo},
             {QStringLiteral("dev"), row.desenvolvedor},
             {QStringLiteral("devnome"), orNull(row.desenvolvedorNome)}});
    });
}

// The LEFT JOIN keeps employees without an identification row: their cpf and cargo come back empty
// and admissao as an invalid QDate. Ativo counts as true only when it is exactly "S".
QVector<FuncionarioDocumentos> LegalGateway::funcionarios()
{
    SqlResult result = m_dm.read(QStringLiteral(
        "SELECT f.CodigoFuncionario, f.NomeFuncionario, f.Ativo, i.cpf, i.admissao, i.cargo "
        "FROM funcionario f LEFT JOIN funcionario_identificacao i ON i.codigofuncionario = "
        "f.CodigoFuncionario ORDER BY f.CodigoFuncionario"));
    QVector<FuncionarioDocumentos> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back({result.value(0).toInt(), textOf(result.value(1)),
                        result.value(2).toString() == QLatin1String("S"), textOf(result.value(3)),
                        result.value(4).toDate(), textOf(result.value(5))});
    return rows;
}

// An invalid admissao is bound as a typed NULL date, as orNull does for texts. A second save that
// hits an existing key updates cpf, admissao and cargo in place.
void LegalGateway::saveDocumentos(int codigo, const QString& cpf, const QDate& admissao,
                                  const QString& cargo)
{
    keepingRules([&] {
        return m_dm.exec(
            QStringLiteral("INSERT INTO funcionario_identificacao (codigofuncionario, "
                           "cpf, admissao, cargo) VALUES (:codigo, :cpf, :admissao, "
                           ":cargo) ON DUPLICATE KEY UPDATE cpf = VALUES(cpf), "
                           "admissao = VALUES(admissao), cargo = VALUES(cargo)"),
            {{QStringLiteral("codigo"), codigo},
             {QStringLiteral("cpf"), orNull(cpf)},
             {QStringLiteral("admissao"),
              admissao.isValid() ? QVariant(admissao) : QVariant(QMetaType(QMetaType::QDate))},
             {QStringLiteral("cargo"), orNull(cargo)}});
    });
}

// Legal records are taken by recording time, from first up to but not including the day after
// last, so a record at 23:59:59 on the last day is still in. A mark counts as in the period when
// its date, or the date in its antes JSON, lies from first to last inclusive.
QVector<LegalEvent> LegalGateway::events(const QDate& first, const QDate& last)
{
    // A mark's history is read whole: a mark moved into or out of the period still shows its
    // original and what became of it.
    SqlResult result = m_dm.read(
        QStringLiteral(
            "SELECT seq, nsr, afd, evento, DATE_FORMAT(gravado_em, '%Y-%m-%d %H:%i:%s'), fuso, "
            "data, TIME_FORMAT(hora, '%H:%i:%s'), ponto_id, codigofuncionario, nomefuncionario, "
            "antes, depois, motivo, cpf, cpf_responsavel, hash_afd FROM ponto_registro WHERE "
            "(afd IN ('2', '5I', '5A', '5E') AND gravado_em >= :de AND gravado_em < :depois) "
            "OR (evento IN ('marcacao_original', 'marcacao_incluida', 'marcacao_alterada', "
            "'marcacao_excluida') AND ponto_id IN (SELECT ponto_id FROM ponto_registro WHERE "
            "evento IN ('marcacao_original', 'marcacao_incluida', 'marcacao_alterada', "
            "'marcacao_excluida') AND ((data >= :de AND data <= :ate) OR "
            "(JSON_VALUE(antes, '$.data') >= :de AND JSON_VALUE(antes, '$.data') <= :ate)))) "
            "ORDER BY seq"),
        {{QStringLiteral("de"), first},
         {QStringLiteral("ate"), last},
         {QStringLiteral("depois"), last.addDays(1)}});
    QVector<LegalEvent> rows;
    rows.reserve(result.size());
    while (result.next()) {
        LegalEvent row;
        row.seq = result.value(0).toLongLong();
        // toLongLong and toInt give 0 for a NULL column, which is how a missing nsr, ponto_id or
        // code reads here.
        row.nsr = result.value(1).toLongLong();
        row.afd = textOf(result.value(2));
        row.evento = textOf(result.value(3));
        row.gravadoEm = textOf(result.value(4));
        row.fuso = result.value(5).toInt();
        row.data = result.value(6).toDate();
        row.hora = textOf(result.value(7));
        row.pontoId = result.value(8).toLongLong();
        row.codigo = result.value(9).toInt();
        row.nome = textOf(result.value(10));
        row.antes = textOf(result.value(11));
        row.depois = textOf(result.value(12));
        row.motivo = textOf(result.value(13));
        row.cpf = textOf(result.value(14));
        row.cpfResponsavel = textOf(result.value(15));
        row.hashAfd = textOf(result.value(16));
        rows.push_back(row);
    }
    return rows;
}

QDateTime LegalGateway::serverNow()
{
    SqlResult result = m_dm.read(QStringLiteral(
        "SELECT DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s'), TIMESTAMPDIFF(MINUTE, UTC_TIMESTAMP(), "
        "NOW())"));
    result.next();
    QDateTime moment =
        QDateTime::fromString(result.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // TIMESTAMPDIFF gives the server's offset in whole minutes, turned into seconds here: a server
    // 180 minutes behind UTC yields -180 and an offset of -10800.
    moment.setOffsetFromUtc(result.value(1).toInt() * 60);
    return moment;
}
