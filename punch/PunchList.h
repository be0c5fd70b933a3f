#pragma once
// Logic floor (punch/): the terminal's list of the day's punches.

#include "db/Clock.h"
#include "db/PontoGateway.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QVector>

class TDM;

// The punch list (MyPonto): the punches of one date and one password, with a current row.
// As a model it offers the terminal grid's columns: Data, Hora, Nome do Funcionario.
class PunchList : public QAbstractTableModel
{
    Q_OBJECT

public:
    // How many new links a punch whose link was lost is sent on, while each is lost too.
    static constexpr int LostLinkResends = 3;

    enum Column
    {
        ColData,
        ColHora,
        ColNome,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;

    explicit PunchList(TDM& dm, QObject* parent = nullptr, const Clock& clock = systemClock());

    // Closes the list, then reads the punches of that date whose senha equals the key.
    void open(const QDate& date, const QString& key);
    void close();
    // Reads the list again with the same date and key; the current row is found again by
    // its id (or stays at its place when that punch is gone).
    void refresh();
    // Runs the punch rule on the server with the typed text: the outcome (0 blank, 1 day
    // limit, 2 not found, 3 stored, 4 refused). Unless blank or refused, the list holds the
    // day's punches of the key at the server's date, the new punch current. An attempt whose
    // link was lost is sent once more, as the same attempt, on a new link; when that gets no
    // answer either, the error says that the punch may be stored.
    int record(const QString& typed);
    // The receipt of the punch the last record() stored; none after any other outcome, or
    // when the server did not record the punch as an original mark.
    const std::optional<PunchReceipt>& lastReceipt() const { return m_lastReceipt; }
    // The server's clock minus this workstation's, as last measured (at a punch or a
    // re-reading); nullopt before the first.
    std::optional<qint64> serverOffsetMs() const { return m_serverOffsetMs; }
    // Measures the offset now, in one short read.
    void measureServerClock();
    const Clock& clock() const { return m_clock; }

    bool isOpen() const { return m_open; }
    int count() const { return static_cast<int>(m_rows.size()); }
    const PunchRow& row(int index) const { return m_rows.at(index); }
    int currentRow() const { return m_current; }
    const PunchRow* current() const;
    void setCurrentRow(int row);
    int rowOfId(int id) const;
    QDate date() const { return m_date; }
    QString key() const { return m_key; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void currentRowChanged(int row);

private:
    QVector<PunchRow> read();
    // Photos for rows new or changed since the last reading; given ones are taken as they are.
    QVector<PunchRow> withPhotos(QVector<PunchRow> rows, const QHash<int, QByteArray>& given = {});
    void replaceRows(QVector<PunchRow> rows, int currentId, int fallbackRow);
    void measured(const QDateTime& serverNow);

    PontoGateway m_ponto;
    bool m_open = false;
    QDate m_date;
    QString m_key;
    QVector<PunchRow> m_rows;
    int m_current = -1;
    const Clock& m_clock;
    std::optional<qint64> m_serverOffsetMs;
    std::optional<PunchReceipt> m_lastReceipt;
};
