/*
 * Looks columns up by name without regard to case and reads values of the current row. A missing
 * row or column becomes an exception rather than an out-of-bounds read.
 */
#include "db/SqlResult.h"

#include "db/DatabaseError.h"

#include <mysqld_error.h>

#include <stdexcept>

int SqlResult::indexOf(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SqlResult::value(int column) const
{
    // m_at is -1 before the first next() and equals size() once next() has run past the last row.
    if (m_at < 0 || m_at >= m_rows.size())
        throw std::logic_error("result read with no current row");
    if (column < 0 || column >= m_columns.size())
        throw DatabaseError(ER_BAD_FIELD_ERROR,
                            QStringLiteral("coluna %1 fora do resultado de %2 colunas")
                                .arg(column + 1)
                                .arg(m_columns.size()));
    return m_rows[m_at][column];
}

QVariant SqlResult::value(const QString& name) const
{
    const int column = indexOf(name);
    if (column < 0)
        throw DatabaseError(ER_BAD_FIELD_ERROR,
                            QStringLiteral("campo '%1' não está no resultado").arg(name));
    return value(column);
}
