#pragma once
// Windows floor (registry/): the look the registry's windows share, so that the schedules,
// the hour bank and the holidays open like the registry of employees itself.

#include <QRect>
#include <QStringList>
#include <QStyle>

class QDialog;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace RegistryLook {

// White, the registry's font, a dialog of a fixed size modal to the window below it.
void dialog(QDialog* window, const QString& name, QSize size);
// A push button with the style's icon that Enter alone does not press.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption,
                    QStyle::StandardPixmap icon, QRect geometry);
QLineEdit* edit(QWidget* parent, const QString& name, QRect geometry, int maxLength);
// A read-only grid of whole rows, one chosen at a time, with these column headers and widths.
QTableWidget* grid(QWidget* parent, const QString& name, QRect geometry, const QStringList& headers,
                   const QList<int>& widths);
// Puts the texts in a new last row of the grid; the first cell keeps the row's key.
void addRow(QTableWidget* grid, const QStringList& texts, const QVariant& key);
// The key of the grid's chosen row; null when none is chosen.
QVariant currentKey(const QTableWidget* grid);
// Chooses the row of the key, or none when no row has it.
void selectKey(QTableWidget* grid, const QVariant& key);

} // namespace RegistryLook
