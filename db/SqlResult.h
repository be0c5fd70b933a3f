#pragma once
// Data floor (db/): a statement's whole result.

#include <QString>
#include <QVariant>
#include <QVector>

// A result column: its name, the MySQL type the server gave it (enum_field_types) and
// whether its values are bytes rather than text.
struct SqlColumn
{
    QString name;
    int type = 0;
    bool binary = false;
};

// The whole result of one statement, read at once: rows of values by column, plus what a
// change reports. Values come as QMYSQL gives them: integers, doubles, QString texts,
// QByteArray blobs, QDate, QDateTime, and TIME as its text ("08:00:40", "25:30:00").
class SqlResult
{
public:
    SqlResult() = default;
    SqlResult(QVector<SqlColumn> columns, QVector<QVector<QVariant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }

    // Moves to the next row; the first call moves to the first.
    bool next() { return ++m_at < m_rows.size(); }
    int size() const { return static_cast<int>(m_rows.size()); }
    const QVector<SqlColumn>& columns() const { return m_columns; }
    // Column index by name, without regard to case; -1 when there is none.
    int indexOf(const QString& name) const;
    // A value of the current row. A column the result does not hold, or no current row, is
    // an error (DatabaseError, std::logic_error), never a read out of bounds.
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

    qint64 lastInsertId = 0;
    qint64 affectedRows = 0; // rows a change wrote (not rows it matched with equal values)

private:
    QVector<SqlColumn> m_columns;
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_at = -1;
};
