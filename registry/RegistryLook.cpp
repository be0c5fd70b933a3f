/*
 * Builds the widgets that the registry's windows share, each named by the caller and placed at an
 * absolute position. The grid helpers work as a set: addRow stores each row's key in its first
 * cell under Qt::UserRole, currentKey reads that key back from the chosen row, and selectKey
 * searches for it. Callers can therefore follow rows by key instead of by position.
 */
#include "registry/RegistryLook.h"

#include "ui/Widgets.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace RegistryLook {

void dialog(QDialog* window, const QString& name, QSize size)
{
    window->setObjectName(name);
    window->setWindowTitle(QStringLiteral("Tresk Sistemas 10 5550-0101 / 5550-0102 / 5550-0103"));
    window->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Window-modal: only the window below and its ancestors are blocked, not the rest of the
    // application.
    window->setWindowModality(Qt::WindowModal);
    // The size is fixed because every child widget is placed by absolute geometry.
    window->setFixedSize(size);
    window->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    // This makes the dialog fill its background with the palette's Window colour, which is set to
    // white below.
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption,
                    QStyle::StandardPixmap icon, QRect geometry)
{
    auto* button = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false); // Enter saves nothing by itself
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit* edit(QWidget* parent, const QString& name, QRect geometry, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setMaxLength(maxLength);
    return edit;
}

QTableWidget* grid(QWidget* parent, const QString& name, QRect geometry, const QStringList& headers,
                   const QList<int>& widths)
{
    // The grid starts with no rows and one column per header. The widths cover the first columns;
    // any later column keeps the default width.
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setGeometry(geometry);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    // The last column takes whatever width is left in the grid.
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
    return grid;
}

void addRow(QTableWidget* grid, const QStringList& texts, const QVariant& key)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < texts.size(); ++column) {
        // Item views draw their texts as written: a description holding markup stays text.
        auto* item = new QTableWidgetItem(texts[column]);
        if (column == 0)
            item->setData(Qt::UserRole, key);
        grid->setItem(row, column, item);
    }
}

QVariant currentKey(const QTableWidget* grid)
{
    const int row = grid->currentRow();
    // A current row can remain after the selection is cleared, so the row must also be selected. A
    // current cell alone gives null.
    if (row < 0 || !grid->selectionModel()->isRowSelected(row, {}))
        return {};
    return grid->item(row, 0)->data(Qt::UserRole);
}

void selectKey(QTableWidget* grid, const QVariant& key)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        // A null key matches no row, so selectKey(grid, QVariant()) falls through to clearing the
        // choice.
        if (!key.isNull() && grid->item(row, 0)->data(Qt::UserRole) == key) {
            grid->selectRow(row);
            grid->scrollToItem(grid->item(row, 0));
            return;
        }
    }
    grid->clearSelection();
    // The current item is cleared as well, so currentRow becomes -1 and currentKey returns null.
    grid->setCurrentItem(nullptr);
}

} // namespace RegistryLook
