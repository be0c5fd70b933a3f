#pragma once
// Logic floor (correction/): the correction grid's punches, edited through the ponto gateway.

#include "db/Clock.h"
#include "db/PontoGateway.h"

#include <QAbstractTableModel>
#include <QDate>

#include <functional>
#include <optional>

class TDM;

// The correction window's punch query (tbponto) as an editable list: the date and the time
// of single punches are changed, punches are inserted and deleted, each change written to
// ponto by the punch's id when it is posted. Posting happens when the row is left or on Post.
class PunchEditModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColData,
        ColCodigo,
        ColNome,
        ColHora,
        ColumnCount
    };
    enum State
    {
        Browse,
        Edit,
        Insert
    };

    explicit PunchEditModel(TDM& dm, QObject* parent = nullptr, const Clock& clock = systemClock());

    // Asks the user why a punch is changed, inserted or deleted: the reason, or nothing when
    // the user gave up (then nothing is written). Without one, nothing is written either.
    enum class Change
    {
        Edited,
        Inserted,
        Deleted
    };
    using ReasonAsker = std::function<std::optional<QString>(Change)>;
    void setReasonAsker(ReasonAsker asker) { m_askReason = std::move(asker); }

    // Shows the rows a search read, keeping its parameters for Refresh; the last row current.
    void setRows(QVector<PunchRow> rows, int employeeCode, const QDate& first, const QDate& last);
    void close();
    // Reads the punch query again with the same parameters. Throws AppError.
    void refresh();

    bool isOpen() const { return m_open; }
    int count() const { return static_cast<int>(m_rows.size()); }
    const PunchRow& row(int index) const { return m_rows.at(index); }
    int currentRow() const { return m_current; }
    State state() const { return m_state; }

    // Leaves the current row for another: an edit is posted first, an untouched new row is
    // dropped. Returns the row that is current afterwards (rows may have moved up by one, or
    // been read again after a change elsewhere). Throws AppError when the post fails; the row
    // then stays in edit.
    int moveTo(int row);
    void edit();
    // Saves the row in edit: a change by its key and the version read, a new row for the
    // searched employee; then reads it back. False when another workstation changed or
    // deleted the punch meanwhile: nothing is written, the rows are read again and
    // changedElsewhere() is emitted. Throws AppError on a failure; the row stays in edit.
    bool post();
    void cancel();
    void insertAt(int row); // a new row at that position, or at the end
    // Deletes the current punch from ponto by its key and the version read. Throws AppError
    // when the list is closed or empty.
    void deleteCurrent();

    // Parses what is typed into the Data and Hora cells; nullopt for invalid text. A two-digit
    // year is placed in the century that puts it nearest to today.
    static std::optional<QDate> parseDate(const QString& text, const QDate& today);
    static std::optional<QString> parseTime(const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void stateChanged(State state);
    // A typed value was refused (setData returned false); the text says why.
    void valueRefused(const QString& text);
    // A change or deletion found the punch changed or deleted on another workstation; the
    // rows have been read again.
    void changedElsewhere();

private:
    void setState(State state);
    int leaveEdit(int row);
    void reread();
    // The row in edit against the row as read.
    PunchChange pendingChange() const;
    void dropRow(int row);

    PontoGateway m_ponto;
    const Clock& m_clock;
    bool m_open = false;
    int m_code = 0;
    QDate m_first, m_last;
    QVector<PunchRow> m_rows;
    int m_current = -1;
    State m_state = Browse;
    PunchRow m_original; // the row as it was before the edit
    ReasonAsker m_askReason;
};
