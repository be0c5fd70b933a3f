#pragma once
// Logic floor (registry/): the registry of employees, its rules and its grid's model.

#include "db/FuncionarioGateway.h"

#include <QAbstractTableModel>

class TDM;

// Every employee, active or not, in name order, for the registry's grid; and the rules by
// which employees are added, changed and deleted. Throws AppError on a database failure;
// what the user must be told comes back as text.
class EmployeeRegistry : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColCodigo,
        ColNome,
        ColAtivo,
        ColFoto,
        ColSenha,
        ColumnCount
    };
    static constexpr int NameLength = 50;
    static constexpr int PasswordLength = 5;

    // What the form holds when it is saved.
    struct Form
    {
        EmployeeRecord original; // codigo 0 for a new employee
        QString nome;
        QString senha; // empty: an existing employee keeps the password
        bool ativo = true;
        std::optional<QByteArray> foto; // nullopt: unchanged; a null array: removed
    };
    struct Outcome
    {
        enum Kind
        {
            Saved,
            Refused,         // the message says what to mend
            ChangedElsewhere // another workstation changed or deleted the employee
        };
        Kind kind = Saved;
        QString message;
        int codigo = 0;
    };
    enum class Removal
    {
        Removed,
        HasPunches, // offer deactivation instead
        Gone
    };

    explicit EmployeeRegistry(TDM& dm, QObject* parent = nullptr);

    void read();
    int count() const { return static_cast<int>(m_rows.size()); }
    const EmployeeListing& listing(int row) const { return m_rows.at(row); }
    int rowOfCode(int codigo) const;
    // The employee as stored now, with the photo; nullopt when gone.
    std::optional<EmployeeRecord> load(int codigo);

    // The form's values against the rules: empty when they may be saved.
    static QString check(const Form& form);
    Outcome save(const Form& form);
    // Removes the employee's password at once, active or not: nobody punches with it until a
    // new one is saved. Stored punches keep theirs.
    Outcome removePassword(const EmployeeRecord& original);
    bool hasPunches(int codigo);
    // Deletes an employee without punches; one with punches is never deleted.
    Removal remove(int codigo);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Outcome write(const Form& form, const QString& nome, const QString& senha);

    TDM& m_dm;
    FuncionarioGateway m_funcionario;
    QVector<EmployeeListing> m_rows;
};
