/*
 * Ties an editable combo box to the employee list model, passing a chosen row back as the list's
 * current record and keeping the typed text across the list's resets. The text is saved before
 * each reset. On refreshed, the row is chosen again only if the text still names the current
 * employee. showPopup reads a list that is not open yet through guarded, so a failed reading is
 * reported and the popup stays shut.
 */
#include "ui/EmployeeLookupEdit.h"

#include "db/EmployeeList.h"
#include "ui/Messages.h"

#include <QCompleter>
#include <QLineEdit>

EmployeeLookupEdit::EmployeeLookupEdit(EmployeeList* list, QWidget* parent)
    : QComboBox(parent), m_list(list)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
    setModel(list);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The edit starts with no choice and an empty text, not on the model's first row.
    setCurrentIndex(-1);
    lineEdit()->clear();

    connect(this, &QComboBox::activated, this, [this](int row) { m_list->setCurrentRow(row); });
    // The minute's re-reading resets the model; the choice and the typed text stay.
    connect(m_list, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_keptText = currentText(); });
    connect(m_list, &EmployeeList::refreshed, this, [this] {
        const QString text = m_keptText;
        // Only an unchanged name restores the choice; any other text stays as typed, with no row
        // chosen.
        setCurrentIndex(text == m_list->currentName() ? m_list->currentRow() : -1);
        setEditText(text);
    });
}

void EmployeeLookupEdit::showPopup()
{
    const QString typed = currentText();
    if (!m_list->isOpen()) {
        if (!guarded([this] { m_list->open(); }))
            return;
        setCurrentIndex(-1);
        setEditText(typed); // the reading resets the choice, not what was typed
    }
    QComboBox::showPopup();
}
