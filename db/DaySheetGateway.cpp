#include "db/DaySheetGateway.h"

#include "db/UDm.h"

namespace {

// Rows a statement, at most: far below the server's limit on placeholders.
constexpr int RowsPerInsert = 256;

// The largest power of two not above the rows left (and RowsPerInsert): every build sends the
// same few statement texts, each prepared once on the connection and kept, where a text made
// for each build's row count was prepared anew every time (about 10 ms for a year).
qsizetype chunkFor(qsizetype left)
{
    qsizetype size = RowsPerInsert;
    while (size > left)
        size /= 2;
    return size;
}

} // namespace

void DaySheetGateway::replace(const QVector<DaySheetRow>& rows)
{
    m_dm.execText(QStringLiteral("START TRANSACTION"));
    try {
        m_dm.exec(QStringLiteral("UPDATE pontocontadortemp_vez SET vez = vez + 1 WHERE id = 1"));
        m_dm.exec(QStringLiteral("DELETE FROM pontocontadortemp"));
        insert(rows);
        m_dm.execText(QStringLiteral("COMMIT"));
    } catch (...) {
        if (m_dm.isConnected()) {
            try {
                m_dm.execText(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
}

void DaySheetGateway::insert(const QVector<DaySheetRow>& rows)
{
    for (qsizetype start = 0; start < rows.size();) {
        const qsizetype count = chunkFor(rows.size() - start);
        QString sql = QStringLiteral("INSERT INTO pontocontadortemp (codigofuncionario, "
                                     "nomefuncionario, data, hora, hora01, hora02, hora03, "
                                     "totalhoras, c) VALUES ");
        SqlParams params;
        params.reserve(count * 9);
        for (qsizetype i = 0; i < count; ++i) {
            const DaySheetRow& row = rows[start + i];
            const QString n = QString::number(i);
            sql += QStringLiteral("%1(:k%2,:n%2,:d%2,:a%2,:b%2,:e%2,:f%2,:t%2,:c%2)")
                       .arg(i == 0 ? QString() : QStringLiteral(","), n);
            params << qMakePair(QStringLiteral("k") + n, QVariant(row.codigofuncionario))
                   << qMakePair(QStringLiteral("n") + n, QVariant(row.nomefuncionario))
                   << qMakePair(QStringLiteral("d") + n, QVariant(row.data))
                   << qMakePair(QStringLiteral("a") + n, QVariant(row.hora))
                   << qMakePair(QStringLiteral("b") + n, QVariant(row.hora01))
                   << qMakePair(QStringLiteral("e") + n, QVariant(row.hora02))
                   << qMakePair(QStringLiteral("f") + n, QVariant(row.hora03))
                   << qMakePair(QStringLiteral("t") + n, QVariant(row.totalhoras))
                   << qMakePair(QStringLiteral("c") + n, QVariant(row.c));
        }
        m_dm.exec(sql, params);
        start += count;
    }
}
