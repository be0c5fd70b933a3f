#include "punch/PunchList.h"

#include "db/DatabaseError.h"
#include "db/Formats.h"

PunchList::PunchList(TDM& dm, QObject* parent, const Clock& clock)
    : QAbstractTableModel(parent), m_ponto(dm), m_clock(clock)
{
}

void PunchList::measured(const QDateTime& serverNow)
{
    // Both read as wall time here: the offset is what the terminal adds to its own clock to
    // show the server's.
    if (serverNow.isValid())
        m_serverOffsetMs = m_clock.now().msecsTo(serverNow);
}

void PunchList::measureServerClock()
{
    measured(m_ponto.serverNow());
}

void PunchList::open(const QDate& date, const QString& key)
{
    m_date = date;
    m_key = key;
    QVector<PunchRow> rows;
    try {
        rows = read();
    } catch (...) {
        close(); // a failed opening leaves the list closed
        throw;
    }
    m_open = true;
    replaceRows(std::move(rows), 0, 0);
}

void PunchList::close()
{
    if (!m_open && m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
    setCurrentRow(-1);
}

void PunchList::refresh()
{
    if (!m_open)
        return;
    const PunchRow* cur = current();
    replaceRows(read(), cur ? cur->id : 0, m_current);
}

int PunchList::record(const QString& typed)
{
    // Nothing is sent by this: its failure is the server's, not an unknown punch.
    m_ponto.checkLink();
    const QString token = PontoGateway::newAttempt();
    const auto unknown = [](const AppError& error) {
        const auto* database = dynamic_cast<const DatabaseError*>(&error);
        return AppError(QStringLiteral("Não foi possível confirmar se o ponto foi gravado: "
                                       "a conexão com o servidor caiu ou ele não respondeu a "
                                       "tempo. Confira a lista de pontos antes de bater o "
                                       "ponto de novo.\n") +
                        (database ? database->detail() : error.text()));
    };
    // A write conflict (another server of a cluster certified a punch first) or a lock waited
    // out: the routine undid all of it, so the same attempt goes again.
    const auto call = [&] {
        return againAfterConflicts([&] { return m_ponto.punch(typed, token); });
    };
    PunchAttempt attempt;
    m_lastReceipt.reset();
    try {
        attempt = call();
    } catch (const DatabaseError& error) {
        if (!error.linkGone())
            throw;
        // A server still working on it may finish it later: the employee looks at the list.
        if (error.kind() != DatabaseError::Kind::LinkLost)
            throw unknown(error);
        // The link went after the call was sent: the same attempt again on a new link, which
        // answers as the first call did when the server stored it. On a cluster the new link
        // may reach a node that is going down too: a few links are tried while each is lost.
        for (int resent = 1;; ++resent) {
            try {
                attempt = call();
                break;
            } catch (const DatabaseError& again) {
                if (again.kind() != DatabaseError::Kind::LinkLost || resent >= LostLinkResends)
                    throw unknown(again);
            } catch (const AppError& again) {
                throw unknown(again);
            }
        }
    }
    measured(attempt.serverNow);
    if (attempt.outcome == 3)
        m_lastReceipt = attempt.receipt;
    if (attempt.outcome == 0 || attempt.outcome == 4)
        return attempt.outcome; // the list stays as it was
    // The date is the server's: the list goes on showing it after midnight.
    m_date = attempt.data;
    m_key = attempt.key;
    QHash<int, QByteArray> given;
    if (attempt.id)
        given.insert(attempt.id, attempt.photo);
    QVector<PunchRow> rows = withPhotos(std::move(attempt.rows), given);
    m_open = true;
    replaceRows(std::move(rows), attempt.id, attempt.id ? count() : 0);
    return attempt.outcome;
}

QVector<PunchRow> PunchList::read()
{
    QDateTime serverNow;
    QVector<PunchRow> rows = withPhotos(m_ponto.selectDay(m_date, m_key, &serverNow));
    measured(serverNow);
    return rows;
}

QVector<PunchRow> PunchList::withPhotos(QVector<PunchRow> rows, const QHash<int, QByteArray>& given)
{
    // A photo travels only for a punch new or changed since the last reading (another key or
    // timestamp); the others keep the bytes already here. A large photo would otherwise come
    // again at every re-reading.
    QList<int> missing;
    for (PunchRow& row : rows) {
        const int known = rowOfId(row.id);
        if (given.contains(row.id))
            row.foto = given.value(row.id);
        else if (known >= 0 && m_rows[known].dataprocessamento == row.dataprocessamento)
            row.foto = m_rows[known].foto;
        else
            missing << row.id;
    }
    if (!missing.isEmpty()) {
        const QHash<int, QByteArray> photos = m_ponto.photos(missing);
        for (PunchRow& row : rows)
            if (missing.contains(row.id))
                row.foto = photos.value(row.id);
    }
    return rows;
}

void PunchList::replaceRows(QVector<PunchRow> rows, int currentId, int fallbackRow)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    int current = rowOfId(currentId);
    if (current < 0)
        current = m_rows.isEmpty() ? -1 : std::clamp(fallbackRow, 0, count() - 1);
    m_current = -2; // a reset always tells the viewers where the current row is
    setCurrentRow(current);
}

const PunchRow* PunchList::current() const
{
    return m_current >= 0 && m_current < count() ? &m_rows[m_current] : nullptr;
}

void PunchList::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    const int previous = m_current;
    m_current = row;
    for (int marked : {previous, row})
        if (marked >= 0 && marked < count())
            emit headerDataChanged(Qt::Vertical, marked, marked);
    emit currentRowChanged(row);
}

int PunchList::rowOfId(int id) const
{
    for (int i = 0; i < count(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

int PunchList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int PunchList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PunchList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PunchRow& punch = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColData:
            return Formats::shortDate(punch.data);
        case ColHora:
            return Formats::longTime(Formats::timeOfDay(punch.hora));
        case ColNome:
            return punch.nomefuncionario;
        }
    } else if (role == SortRole) {
        switch (index.column()) {
        case ColData:
            return punch.data;
        case ColHora:
            return Formats::timeTextMsecs(punch.hora).value_or(-1);
        case ColNome:
            return punch.nomefuncionario;
        }
    }
    return {};
}

QVariant PunchList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row indicator marks the current row; numbers would go stale when the grid sorts.
        if (role == Qt::DisplayRole)
            return section == m_current ? QStringLiteral("\u25BA") : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    static const QStringList titles = {QStringLiteral("Data"), QStringLiteral("Hora"),
                                       QStringLiteral("Nome do Funcionario")};
    return Formats::columnTitle(titles, section, role);
}
