#pragma once
// Window kit (ui/): the lookup edit over the employee list.

#include <QComboBox>

class EmployeeList;

// Chooses an employee of the list by name: an editable choice, eight names at a time,
// completing typed text without regard to case. Choosing a name makes that employee the
// list's current record; typed text alone changes nothing but the text.
class EmployeeLookupEdit : public QComboBox
{
    Q_OBJECT

public:
    explicit EmployeeLookupEdit(EmployeeList* list, QWidget* parent = nullptr);

    // A list that could not be read when the window opened is read when the user opens it;
    // when it still cannot be read the user is told why and no empty list drops down.
    void showPopup() override;

private:
    EmployeeList* m_list;
    QString m_keptText; // the text across a re-reading of the list
};
