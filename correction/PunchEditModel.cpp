/*
 * Keeps one search's punch rows in memory with a current row and a Browse, Edit or Insert state.
 * Typed values change only the in-memory row through setData; the ponto gateway is written only by
 * post(), which moveTo, insertAt and refresh also reach when a row is left. m_original holds the
 * row as read, so pendingChange() sends only the date or time that differs, and update and remove
 * receive it as the version to check. A false result from either rereads the rows and emits
 * changedElsewhere(). Each write needs a reason from the asker; without one, nothing is written.
 */
#include "correction/PunchEditModel.h"

#include "db/AppError.h"
#include "db/Formats.h"

#include <QLocale>

PunchEditModel::PunchEditModel(TDM& dm, QObject* parent, const Clock& clock)
    : QAbstractTableModel(parent), m_ponto(dm), m_clock(clock)
{
}

void PunchEditModel::setRows(QVector<PunchRow> rows, int employeeCode, const QDate& first,
                             const QDate& last)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_open = true;
    m_code = employeeCode;
    m_first = first;
    m_last = last;
    // The last row becomes current; an empty result leaves -1.
    m_current = count() - 1;
    endResetModel();
    // Any edit state is dropped without posting, because the rows were replaced.
    setState(Browse);
}

void PunchEditModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    endResetModel();
    setState(Browse);
}

void PunchEditModel::refresh()
{
    if (!m_open || !post())
        return; // a post that met a change elsewhere has read the rows again already
    reread();
}

void PunchEditModel::reread()
{
    QVector<PunchRow> rows =
        m_ponto.selectPeriod(m_code, m_first, m_last, PontoGateway::PeriodOrder::DateTimeId);
    // Example: rows with ids 7, 9 and 12, current id 9, and a reread that returns 7 and 12. The
    // default index is count()-1 = 1 and no id matches, so row 1 (id 12) becomes current.
    const int id = m_current >= 0 && m_current < count() ? m_rows[m_current].id : 0;
    beginResetModel();
    m_rows = std::move(rows);
    m_current = count() - 1;
    for (int i = 0; i < count(); ++i)
        if (m_rows[i].id == id)
            m_current = i;
    endResetModel();
    setState(Browse);
}

int PunchEditModel::leaveEdit(int row)
{
    // An untouched new row is dropped, so a target below it shifts up by one. Example: new row at
    // 2 and target 5 give 4.
    if (m_state == Insert && pendingChange().isEmpty()) {
        const int dropped = m_current;
        setState(Browse);
        dropRow(dropped);
        if (row > dropped)
            --row;
    } else if (m_state != Browse && !post()) {
        return m_current; // the rows were read again: stay where the model put the punch
    }
    return row;
}

int PunchEditModel::moveTo(int row)
{
    // Staying on the same row posts nothing.
    if (row == m_current)
        return row;
    row = leaveEdit(row);
    m_current = row;
    return row;
}

void PunchEditModel::edit()
{
    // Edit starts only from Browse with a current row, and m_original is taken before any typing.
    if (m_state != Browse || m_current < 0)
        return;
    m_original = m_rows[m_current];
    setState(Edit);
}

bool PunchEditModel::post()
{
    if (m_state == Browse)
        return true;
    PunchRow& punch = m_rows[m_current];
    const PunchChange change = pendingChange();
    if (m_state == Insert && change.isEmpty()) {
        setState(Browse);
        dropRow(m_current);
        return true;
    }
    int id = punch.id;
    if (!change.isEmpty()) {
        // An Edit with no changes asks nothing and only reads the row back.
        const std::optional<QString> reason =
            m_askReason ? m_askReason(m_state == Insert ? Change::Inserted : Change::Edited)
                        : std::nullopt;
        if (!reason)
            return false; // still in edit: the user may give a reason or cancel
        if (m_state == Insert) {
            // insertFor returns the new key, and the read-back below uses it.
            id = m_ponto.insertFor(m_code, change, *reason);
        } else if (!m_ponto.update(m_original, change, *reason)) {
            reread();
            emit changedElsewhere();
            return false;
        }
    }
    // Read back what the server stored (the key, the employee, the timestamp that the next
    // change is checked against).
    if (const auto stored = m_ponto.selectById(id))
        punch = *stored;
    // The whole row is repainted, because the stored row may differ in every column.
    emit dataChanged(index(m_current, 0), index(m_current, ColumnCount - 1));
    setState(Browse);
    return true;
}

PunchChange PunchEditModel::pendingChange() const
{
    // Only what differs from the row as read is written; a new row holds nothing but the
    // date and time typed into it.
    PunchChange change;
    const PunchRow& punch = m_rows[m_current];
    if (punch.data != m_original.data)
        change.data = punch.data;
    if (punch.hora != m_original.hora)
        change.hora = punch.hora;
    return change;
}

void PunchEditModel::cancel()
{
    if (m_state == Edit) {
        // Restores the row as read, discarding what was typed.
        m_rows[m_current] = m_original;
        emit dataChanged(index(m_current, 0), index(m_current, ColumnCount - 1));
        setState(Browse);
    } else if (m_state == Insert) {
        const int row = m_current;
        // The state goes back to Browse before the row is removed, so stateChanged listeners still
        // see the row.
        setState(Browse);
        dropRow(row);
    }
}

void PunchEditModel::insertAt(int row)
{
    if (!m_open)
        return;
    // Positions past the end append. Example: with 3 rows, insertAt(5) clamps to 3.
    row = std::clamp(leaveEdit(row), 0, count());
    beginInsertRows({}, row, row);
    m_rows.insert(row, PunchRow{});
    endInsertRows();
    m_current = row;
    // An empty original makes any typed date or time count as a change.
    m_original = {};
    setState(Insert);
}

void PunchEditModel::deleteCurrent()
{
    if (!m_open)
        throw AppError(QStringLiteral(
            "Não é possível realizar esta operação em um conjunto de dados fechado"));
    if (m_current < 0 || count() == 0)
        throw AppError(
            QStringLiteral("Não é possível realizar esta operação em um conjunto de dados vazio"));
    // An unsaved new row is discarded without asking for a reason.
    if (m_state == Insert) {
        cancel();
        return;
    }
    // In Edit, the row as read is sent, not the typed values.
    const PunchRow& asRead = m_state == Edit ? m_original : m_rows[m_current];
    const std::optional<QString> reason = m_askReason ? m_askReason(Change::Deleted) : std::nullopt;
    if (!reason)
        return;
    if (!m_ponto.remove(asRead, *reason)) {
        reread();
        emit changedElsewhere();
        return;
    }
    setState(Browse);
    dropRow(m_current);
}

void PunchEditModel::dropRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Removing the last row moves the current row up; an emptied list gives -1. Example: 3 rows,
    // drop 2, current 1.
    m_current = std::min(row, count() - 1);
}

void PunchEditModel::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

std::optional<QDate> PunchEditModel::parseDate(const QString& text, const QDate& today)
{
    const QString trimmed = text.trimmed();
    // The locale's short format is tried first, then the explicit day/month forms; the first valid
    // parse wins.
    for (const QString& format : {QLocale().dateFormat(QLocale::ShortFormat),
                                  QStringLiteral("d/M/yyyy"), QStringLiteral("d/M/yy")}) {
        QDate date = QLocale().toDate(trimmed, format);
        if (date.isValid()) {
            // Moves a two-digit year into the century nearest today. Example: today in 2024 and a
            // year read as 1930 give (2024-1930+50)/100 = 1, so 2030; 1980 gives 94/100 = 0 and
            // stays 1980.
            if (format.endsWith(QLatin1String("/yy")))
                date = date.addYears(100 * ((today.year() - date.year() + 50) / 100));
            return date;
        }
    }
    return std::nullopt;
}

std::optional<QString> PunchEditModel::parseTime(const QString& text)
{
    // Seconds are optional and the result is normalised, e.g. "7:05" becomes "07:05:00".
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm:ss"));
    }
    return std::nullopt;
}

int PunchEditModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table, so a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

int PunchEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PunchEditModel::data(const QModelIndex& index, int role) const
{
    // Display and Edit share the same text, which is also what setData compares against.
    if (!index.isValid() || index.row() >= count() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const PunchRow& punch = m_rows[index.row()];
    // An id of 0 marks a row not yet stored.
    const bool isNew = punch.id == 0;
    switch (index.column()) {
    case ColData:
        return Formats::shortDate(punch.data);
    case ColCodigo:
        // A punch inserted here has no employee: its code is NULL in ponto.
        return isNew || punch.codigofuncionario == 0
                   ? QString()
                   : QString::number(punch.codigofuncionario, 'f', 0);
    case ColNome:
        return punch.nomefuncionario;
    case ColHora:
        return Formats::longTime(Formats::timeOfDay(punch.hora));
    }
    return {};
}

bool PunchEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // Re-entering the shown text starts no edit and changes nothing.
    if (text == data(index, Qt::EditRole).toString())
        return false;
    // The first real change puts a Browse row into Edit, taking its snapshot before it is
    // overwritten.
    if (m_state == Browse)
        edit();
    PunchRow& punch = m_rows[index.row()];
    if (index.column() == ColData) {
        // Today's date from the clock decides the century of a two-digit year.
        const auto date = parseDate(text, m_clock.now().date());
        if (!date) {
            // Refused as the data layer would; the row stays in edit with its old value.
            emit valueRefused(QStringLiteral("'%1' não é uma data válida").arg(text));
            return false;
        }
        punch.data = *date;
    } else {
        const auto time = parseTime(text);
        if (!time) {
            emit valueRefused(QStringLiteral("'%1' não é uma hora válida").arg(text));
            return false;
        }
        punch.hora = *time;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PunchEditModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Codigo and Nome come from the stored punch and are never typed.
    if (index.isValid() && (index.column() == ColData || index.column() == ColHora))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant PunchEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles = {QStringLiteral("Data"), QStringLiteral("Codigo"),
                                       QStringLiteral("Nome do Funcionario"),
                                       QStringLiteral("Hora")};
    return Formats::columnTitle(titles, section, role);
}
