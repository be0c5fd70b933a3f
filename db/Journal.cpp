#include "db/Journal.h"

#include "db/AppError.h"
#include "db/UDm.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Every column as text in the server's own forms, so the check reads exactly what the
// trigger hashed.
const QString Columns = QStringLiteral(
    "seq, nsr, evento, DATE_FORMAT(gravado_em, '%Y-%m-%d %H:%i:%s.%f'), "
    "DATE_FORMAT(data, '%Y-%m-%d'), TIME_FORMAT(hora, '%H:%i:%s'), ponto_id, codigofuncionario, "
    "nomefuncionario, antes, depois, conta, estacao, motivo, hash");

// A column's text: null for NULL, an empty text (not null) for ''.
QString textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("") : text;
}

std::optional<qint64> number(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

template <class Row> JournalEntry entryOf(const Row& row)
{
    JournalEntry entry;
    entry.seq = row(0).toLongLong();
    entry.nsr = number(row(1));
    entry.evento = textOf(row(2));
    entry.gravadoEm = textOf(row(3));
    entry.data = textOf(row(4));
    entry.hora = textOf(row(5));
    entry.pontoId = number(row(6));
    entry.codigo = number(row(7));
    entry.nome = textOf(row(8));
    entry.antes = textOf(row(9));
    entry.depois = textOf(row(10));
    entry.conta = textOf(row(11));
    entry.estacao = textOf(row(12));
    entry.motivo = textOf(row(13));
    entry.hash = textOf(row(14));
    return entry;
}

QString field(const QString& text)
{
    if (text.isNull())
        return QStringLiteral("-");
    // The server counts characters, not UTF-16 units.
    return QString::number(text.toUcs4().size()) + u':' + text;
}

QString field(std::optional<qint64> value)
{
    return value ? field(QString::number(*value)) : field(QString());
}

} // namespace

namespace Journal {

QString hashedText(const JournalEntry& entry, const QString& previousHash)
{
    return field(std::optional<qint64>(entry.seq)) + field(entry.nsr) + field(entry.evento) +
           field(entry.gravadoEm) + field(entry.data) + field(entry.hora) + field(entry.pontoId) +
           field(entry.codigo) + field(entry.nome) + field(entry.antes) + field(entry.depois) +
           field(entry.conta) + field(entry.estacao) + field(entry.motivo) + previousHash;
}

QString hashOf(const JournalEntry& entry, const QString& previousHash)
{
    return QString::fromLatin1(QCryptographicHash::hash(hashedText(entry, previousHash).toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toHex());
}

JournalCheck verify(QSqlDatabase db, const QString& printedHash)
{
    // On a node of a cluster the reading first waits until this node has applied what the
    // cluster committed before it began, and the journal and its counter come from one
    // snapshot: every node gives the same answer. A server without a cluster (or MySQL, which
    // has no such setting) ignores the wait.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    if (!QSqlQuery(db).exec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT")))
        throw AppError(
            QStringLiteral("Não foi possível ler o diário: %1").arg(db.lastError().databaseText()));
    const auto end = qScopeGuard([db] {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        QSqlQuery(db).exec(QStringLiteral("SET SESSION wsrep_sync_wait = DEFAULT"));
    });
    JournalCheck check;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM ponto_registro ORDER BY seq").arg(Columns)))
        throw AppError(QStringLiteral("Não foi possível ler o diário: %1")
                           .arg(query.lastError().databaseText()));
    QString previous;
    qint64 nsr = 0;
    bool printedFound = printedHash.isEmpty();
    const auto broken = [&](qint64 seq, const QString& what) {
        check.fault = QStringLiteral("quebrado no seq %1: %2").arg(seq).arg(what);
    };
    while (query.next()) {
        const JournalEntry entry = entryOf([&](int i) { return query.value(i); });
        ++check.count;
        if (entry.seq != check.count) {
            broken(check.count, entry.seq > check.count
                                    ? QStringLiteral("faltam os números %1 a %2")
                                          .arg(check.count)
                                          .arg(entry.seq - 1)
                                    : QStringLiteral("número fora de ordem (%1)").arg(entry.seq));
            return check;
        }
        if (entry.nsr) {
            if (*entry.nsr != nsr + 1) {
                broken(entry.seq,
                       QStringLiteral("o NSR %1 não segue o %2").arg(*entry.nsr).arg(nsr));
                return check;
            }
            nsr = *entry.nsr;
        }
        // A field changed, the row's own hash edited, or a row put in another's place: the
        // hash no longer follows from the row and the one before it.
        if (hashOf(entry, previous) != entry.hash) {
            broken(entry.seq, QStringLiteral("o registro não confere com o seu hash e o do "
                                             "registro anterior (um campo ou o hash foi mudado)"));
            return check;
        }
        printedFound = printedFound || entry.hash == printedHash;
        previous = entry.hash;
        check.last = {entry.seq, entry.hash};
    }
    // Through the routine: a supervisor reads the journal, not its counter.
    QSqlQuery counter(db);
    if (!counter.exec(QStringLiteral("CALL ponto_registro_ultimo()")))
        throw AppError(QStringLiteral("Não foi possível ler o contador do diário: %1")
                           .arg(counter.lastError().databaseText()));
    if (counter.next() && (counter.value(0).toLongLong() != check.last.seq ||
                           counter.value(1).toString() != check.last.hash)) {
        broken(counter.value(0).toLongLong(),
               QStringLiteral("o contador termina no seq %1, o diário no %2: o fim do diário foi "
                              "apagado")
                   .arg(counter.value(0).toLongLong())
                   .arg(check.last.seq));
        return check;
    }
    if (!printedFound) {
        check.fault = QStringLiteral("o hash impresso %1 não está no diário: o diário foi cortado "
                                     "ou refeito")
                          .arg(printedHash);
        return check;
    }
    check.intact = true;
    return check;
}

QVector<JournalEntry> history(TDM& dm, double employeeCode, const QDate& first, const QDate& last)
{
    SqlResult result = dm.read(QStringLiteral("SELECT %1 FROM ponto_registro WHERE "
                                              "codigofuncionario = :codigo AND data >= :DataI AND "
                                              "data <= :Dataf ORDER BY data, seq")
                                   .arg(Columns),
                               {{QStringLiteral("codigo"), employeeCode},
                                {QStringLiteral("DataI"), first},
                                {QStringLiteral("Dataf"), last}});
    QVector<JournalEntry> entries;
    entries.reserve(result.size());
    while (result.next())
        entries.push_back(entryOf([&](int i) { return result.value(i); }));
    return entries;
}

JournalEnd end(TDM& dm)
{
    QList<SqlResult> results = dm.call(QStringLiteral("CALL ponto_registro_ultimo()"));
    if (results.isEmpty() || !results[0].next())
        return {};
    return {results[0].value(0).toLongLong(), results[0].value(1).toString()};
}

QString eventText(const QString& evento)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("marcacao_original"), QStringLiteral("Marcação original")},
        {QStringLiteral("marcacao_incluida"), QStringLiteral("Marcação incluída")},
        {QStringLiteral("marcacao_alterada"), QStringLiteral("Marcação alterada")},
        {QStringLiteral("marcacao_excluida"), QStringLiteral("Marcação excluída")},
        {QStringLiteral("funcionario_incluido"), QStringLiteral("Funcionário incluído")},
        {QStringLiteral("funcionario_alterado"), QStringLiteral("Funcionário alterado")},
        {QStringLiteral("funcionario_excluido"), QStringLiteral("Funcionário excluído")},
        {QStringLiteral("empresa_alterada"), QStringLiteral("Dados da empresa alterados")},
    };
    return words.value(evento, evento);
}

} // namespace Journal
