/*
 * A list model of active employees for the lookup edits, with a current row that the owner follows
 * through currentRowChanged. open() reads the list and starts the minute timer, whose timeouts
 * reach refresh() through autoRefresh(); close() stops the timer and empties the list. Every
 * reading goes through active() before the model is reset, so a reading that throws leaves the
 * rows shown as they were.
 */
#include "db/EmployeeList.h"

#include "db/AppError.h"
#include "db/Tables.h"
#include "db/UDm.h"

#include <QTimer>

namespace {

// The photo is never shown from this list, so it is not fetched every minute.
const QString SelectSql = QStringLiteral("SELECT CodigoFuncionario, NomeFuncionario, Ativo "
                                         "FROM funcionario\nWhere Ativo='S'\n"
                                         "Order By NomeFuncionario");

} // namespace

EmployeeList::EmployeeList(TDM& dm, QObject* parent)
    : QAbstractListModel(parent), m_dm(dm), m_timer(new QTimer(this))
{
    // The timer is configured here but started only by open(), so a list that was never opened
    // never refreshes.
    m_timer->setInterval(RefreshIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &EmployeeList::autoRefresh);
}

QVector<EmployeeList::Employee> EmployeeList::active(TDM& dm)
{
    SqlResult result =
        dm.openDataset(QStringLiteral("funcionario"), Tables::employeeList(), SelectSql);
    QVector<Employee> rows;
    rows.reserve(result.size());
    while (result.next())
        rows.push_back(
            {result.value(0).toInt(), result.value(1).toString(), result.value(2).toString()});
    return rows;
}

void EmployeeList::open()
{
    QVector<Employee> rows = active(m_dm);
    beginResetModel();
    m_rows = std::move(rows);
    m_open = true;
    endResetModel();
    // -2 matches no row, so the next setCurrentRow always emits currentRowChanged, even when the
    // row number is unchanged. This covers a reading that put a different employee at row 0.
    m_current = -2;
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
    m_timer->start();
}

void EmployeeList::openIfClosed()
{
    if (!m_open)
        open();
}

void EmployeeList::close()
{
    m_timer->stop();
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
    // Emits only when a row was current; a list already at -1 stays silent.
    setCurrentRow(-1);
}

void EmployeeList::refresh()
{
    // The code is taken before the new reading, because row numbers may shift; it is 0 when
    // nothing is current.
    const int code = currentCode();
    QVector<Employee> rows = active(m_dm);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    int row = -1;
    for (int i = 0; i < count() && row < 0; ++i)
        if (m_rows[i].codigo == code)
            row = i;
    m_current = -2;
    // Suppose the current employee was at row 5 and an employee above was deactivated: the same
    // code is now found at row 4 and becomes current. If the employee is gone, the first row
    // becomes current, or -1 on an empty list.
    setCurrentRow(row >= 0 ? row : (m_rows.isEmpty() ? -1 : 0));
    emit refreshed();
}

void EmployeeList::autoRefresh()
{
    try {
        refresh();
    } catch (const AppError& error) {
        m_timer->stop(); // told once; the list keeps what it has
        emit refreshFailed(error.text());
    }
}

void EmployeeList::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

int EmployeeList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant EmployeeList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    // Views show the name, while Qt::UserRole gives the employee's code.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].nome;
    if (role == Qt::UserRole)
        return m_rows[index.row()].codigo;
    return {};
}
