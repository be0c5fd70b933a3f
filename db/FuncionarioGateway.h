#pragma once
// Data floor (db/): the gateway to table funcionario for the registry of employees.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class TDM;

// One employee as the registry's grid lists it: no password and no photo travel.
struct EmployeeListing
{
    int codigo = 0;
    QString nome;
    bool ativo = false;
    bool hasPhoto = false;
    bool noPassword = false;     // nobody can punch with it
    bool sharedPassword = false; // another employee has the same one: neither can punch
};

// One employee as the registry edits it. The password is never read; the version stands for
// every column as read (password and photo included), so a save can tell whether another
// workstation changed the employee meanwhile.
struct EmployeeRecord
{
    int codigo = 0;
    QString nome;
    QString ativo;
    QByteArray foto; // null when none is stored
    QString version;
    bool noPassword = false;
};

// What a save writes; a column left empty (nullopt) is not written.
struct EmployeeChange
{
    std::optional<QString> nome;
    std::optional<QString> senha; // a null text removes the password
    std::optional<QString> ativo;
    std::optional<QByteArray> foto; // a null byte array removes the photo

    bool isEmpty() const { return !nome && !senha && !ativo && !foto; }
};

// Every statement the registry sends to funcionario, with bound values. Throws
// AppError.
class FuncionarioGateway
{
public:
    // Taken around the password check and the write that follows, so two workstations
    // cannot give one password to two employees at the same moment.
    static const QString PasswordLock;
    static constexpr int LockTimeoutSeconds = 5;

    explicit FuncionarioGateway(TDM& dm) : m_dm(dm) {}

    // Every employee, active or not, in name order.
    QVector<EmployeeListing> listAll();
    std::optional<EmployeeRecord> select(int codigo);

    // Whether an employee other than the one given holds a password the server takes as
    // equal (its comparison ignores case, accents and trailing blanks).
    bool passwordTaken(const QString& senha, int exceptCodigo);

    // Gives the new employee's code.
    int insert(const QString& nome, const QString& senha, const QString& ativo,
               const QByteArray& foto);
    // False when the employee is no longer as it was read (changed or deleted elsewhere);
    // nothing is written then. An empty change sends nothing and is true, and so is a change
    // to the values already stored.
    bool update(int codigo, const QString& version, const EmployeeChange& change);

    bool hasPunches(int codigo);
    // Deletes the employee only while no punch of theirs exists; false when one does (or
    // the employee is gone).
    bool removeWithoutPunches(int codigo);

private:
    TDM& m_dm;
};
