/*
 * Presents a list of day-sheet rows as a flat five-column table: column 0 is the date and columns
 * 1 to 4 are the times in hora, hora01, hora02 and hora03, shown as long times. setRows swaps the
 * whole list inside a model reset, so every attached view re-reads rows and columns instead of
 * tracking single changes.
 */
#include "correction/DaySheetModel.h"

#include "db/Formats.h"

void DaySheetModel::setRows(QVector<DaySheetRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int DaySheetModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so an index with a valid parent has no children; only the invisible root
    // reports the rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DaySheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant DaySheetModel::data(const QModelIndex& index, int role) const
{
    // Only the display role is served, and a row index past the list gives an empty value instead
    // of reading out of range.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const DaySheetRow& row = m_rows[index.row()];
    const QString* slotTexts[] = {&row.hora, &row.hora01, &row.hora02, &row.hora03};
    if (index.column() == 0)
        return Formats::shortDate(row.data);
    // Columns 1 to 4 map to slotTexts entries 0 to 3, so column 2 shows hora01; each stored text
    // is parsed into a time of day and formatted again.
    return Formats::longTime(Formats::timeOfDay(*slotTexts[index.column() - 1]));
}

QVariant DaySheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles = {
        QStringLiteral("Data"), QStringLiteral("Chegada Manhã"), QStringLiteral("Saida Almoço"),
        QStringLiteral("Retorno Almoço"), QStringLiteral("Saida Tarde")};
    // The title for a section and role is taken from the titles list through Formats::columnTitle;
    // vertical headers keep the base class's numbering.
    return Formats::columnTitle(titles, section, role);
}
