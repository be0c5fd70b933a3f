/*
 * Backs the employee registry: a table model over the gateway's employee listing, plus the checks
 * and writes behind saving, removing a password and removing an employee. read replaces all rows
 * in one model reset. save validates the form through check and upper-cases the password; when
 * there is a password, it tests and writes it under a named lock. write inserts a new employee or
 * updates only the fields that changed, passing the version read with the record so that edits
 * made elsewhere are detected. The display columns show yes/no marks and flag employees whose
 * password is missing or shared.
 */
#include "registry/EmployeeRegistry.h"

#include "db/AppError.h"
#include "db/Formats.h"
#include "db/NamedLock.h"
#include "db/UDm.h"

namespace {

// The flag as the stored mark: S for active, N for inactive.
QString active(bool ativo)
{
    return ativo ? QStringLiteral("S") : QStringLiteral("N");
}

// The terminal trims every character up to U+0020 from both ends of what is typed: a
// password that begins or ends with one could never be typed.
bool blankAtAnEnd(const QString& text)
{
    // An empty text passes, since emptiness is judged in check. Example: " 123" and "123\t" fail,
    // while "1 23" passes.
    return !text.isEmpty() && (text.front().unicode() <= 0x20 || text.back().unicode() <= 0x20);
}

} // namespace

EmployeeRegistry::EmployeeRegistry(TDM& dm, QObject* parent)
    : QAbstractTableModel(parent), m_dm(dm), m_funcionario(dm)
{
}

void EmployeeRegistry::read()
{
    // Read before the reset begins, so a read that throws leaves the model and its views with the
    // old rows.
    QVector<EmployeeListing> rows = m_funcionario.listAll();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int EmployeeRegistry::rowOfCode(int codigo) const
{
    // Linear search; -1 when no row has that code.
    for (int i = 0; i < count(); ++i)
        if (m_rows[i].codigo == codigo)
            return i;
    return -1;
}

std::optional<EmployeeRecord> EmployeeRegistry::load(int codigo)
{
    return m_funcionario.select(codigo);
}

QString EmployeeRegistry::check(const Form& form)
{
    // The name is judged trimmed, as save stores it.
    const QString nome = form.nome.trimmed();
    if (nome.isEmpty())
        return QStringLiteral("Informe o nome do funcionário.");
    if (nome.size() > NameLength)
        return QStringLiteral("O nome do funcionário pode ter no máximo %1 caracteres.")
            .arg(NameLength);
    // Code 0 marks a form for an employee not yet stored.
    const bool isNew = form.original.codigo == 0;
    // An inactive employee has no password (the server removes it); an active one needs one
    // to punch, and one reactivated gets a new one.
    if (!form.ativo && !form.senha.isEmpty())
        return QStringLiteral("Funcionário inativo fica sem senha: deixe a senha em branco ou "
                              "marque Ativo.");
    // An existing employee with a blank password keeps the stored one. That is allowed when the
    // employee is inactive, or already active with a password. It is refused when the employee is
    // being reactivated or has no password.
    if (form.senha.isEmpty() && !isNew) {
        if (!form.ativo)
            return {};
        if (form.original.ativo != QLatin1String("S"))
            return QStringLiteral("Para reativar o funcionário, informe uma senha nova.");
        if (form.original.noPassword)
            return QStringLiteral("Este funcionário está sem senha: informe uma senha para que "
                                  "ele possa bater o ponto.");
        return {};
    }
    // Every new employee reaches this check, so a new one always needs a password of 1 to
    // PasswordLength characters.
    if (form.senha.isEmpty() || form.senha.size() > PasswordLength)
        return QStringLiteral("A senha deve ter de 1 a %1 caracteres.").arg(PasswordLength);
    // Stored in upper case, which can be longer ("ß" is "SS"): the server would refuse it, or
    // without strict mode cut it to another employee's password.
    if (const qsizetype stored = form.senha.toUpper().size(); stored > PasswordLength)
        return QStringLiteral("Em maiúsculas, como é gravada, esta senha fica com %1 caracteres; "
                              "a senha deve ter de 1 a %2.")
            .arg(stored)
            .arg(PasswordLength);
    if (blankAtAnEnd(form.senha))
        return QStringLiteral("A senha não pode começar nem terminar com espaço.");
    return {};
}

EmployeeRegistry::Outcome EmployeeRegistry::save(const Form& form)
{
    // check runs again here, so a caller that skipped it still cannot store a refused form.
    if (const QString fault = check(form); !fault.isEmpty())
        return {Outcome::Refused, fault};
    const QString nome = form.nome.trimmed();
    // Upper case, as the terminal turns what is typed.
    const QString senha = form.senha.toUpper();
    // Empty only for an existing employee keeping its password; with nothing to compare, no lock
    // is taken.
    if (senha.isEmpty())
        return write(form, nome, senha);

    // The password is checked and written under one lock, so two workstations cannot give
    // it to two employees; the server's own comparison judges it, as the terminal's lookup.
    NamedLock lock(m_dm, FuncionarioGateway::PasswordLock, FuncionarioGateway::LockTimeoutSeconds);
    // A lock not obtained within the timeout is thrown to the caller as an error, not returned as
    // a refusal.
    if (!lock.isHeld())
        throw AppError(QStringLiteral("O cadastro está sendo gravado em outra estação. Tente "
                                      "novamente em alguns instantes."));
    const Outcome outcome =
        m_funcionario.passwordTaken(senha, form.original.codigo)
            ? Outcome{Outcome::Refused,
                      QStringLiteral("Esta senha já é de outro funcionário. Escolha outra senha: "
                                     "com a mesma senha nenhum dos dois conseguiria bater o "
                                     "ponto.")}
            : write(form, nome, senha);
    lock.release();
    return outcome;
}

EmployeeRegistry::Outcome EmployeeRegistry::write(const Form& form, const QString& nome,
                                                  const QString& senha)
{
    const EmployeeRecord& original = form.original;
    // A new employee is inserted with all its fields, and the code insert returns identifies it in
    // the outcome.
    if (original.codigo == 0) {
        const int codigo =
            m_funcionario.insert(nome, senha, active(form.ativo), form.foto.value_or(QByteArray()));
        return {Outcome::Saved, {}, codigo};
    }
    // Only what differs from the employee as read is written.
    EmployeeChange change;
    if (nome != original.nome)
        change.nome = nome;
    // A blank password means "keep the stored one", so it is left out of the change.
    if (!senha.isEmpty())
        change.senha = senha;
    // An unknown mark other than S stays as it is while the box says inactive.
    if (form.ativo != (original.ativo == QLatin1String("S")))
        change.ativo = active(form.ativo);
    // The photo is written only when the form carries one that differs in bytes or in being null.
    // Empty and null arrays compare equal, so the null test catches a change between the two.
    if (form.foto && (*form.foto != original.foto || form.foto->isNull() != original.foto.isNull()))
        change.foto = *form.foto;
    // update gets the version read with the employee; false means the row changed or vanished
    // since it was read.
    if (!m_funcionario.update(original.codigo, original.version, change))
        return {Outcome::ChangedElsewhere,
                QStringLiteral("Este funcionário foi alterado ou excluído em outra estação "
                               "depois que você o abriu. O cadastro foi lido novamente; "
                               "confira os dados e salve de novo."),
                original.codigo};
    return {Outcome::Saved, {}, original.codigo};
}

EmployeeRegistry::Outcome EmployeeRegistry::removePassword(const EmployeeRecord& original)
{
    EmployeeChange change;
    // Setting the field, even to an empty string, puts the password into the change; write leaves
    // it unset instead.
    change.senha = QString();
    if (!m_funcionario.update(original.codigo, original.version, change))
        return {Outcome::ChangedElsewhere,
                QStringLiteral("Este funcionário foi alterado ou excluído em outra estação "
                               "depois que você o abriu. O cadastro foi lido novamente; "
                               "confira os dados e remova a senha de novo."),
                original.codigo};
    return {Outcome::Saved, {}, original.codigo};
}

bool EmployeeRegistry::hasPunches(int codigo)
{
    return m_funcionario.hasPunches(codigo);
}

EmployeeRegistry::Removal EmployeeRegistry::remove(int codigo)
{
    // Checked first, so HasPunches is answered without trying the delete.
    if (m_funcionario.hasPunches(codigo))
        return Removal::HasPunches;
    if (m_funcionario.removeWithoutPunches(codigo))
        return Removal::Removed;
    // Refused by the statement: punches came meanwhile, or the employee was already gone.
    return m_funcionario.hasPunches(codigo) ? Removal::HasPunches : Removal::Gone;
}

int EmployeeRegistry::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has child rows.
    return parent.isValid() ? 0 : count();
}

int EmployeeRegistry::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EmployeeRegistry::data(const QModelIndex& index, int role) const
{
    // Out-of-range rows give no data.
    if (!index.isValid() || index.row() >= count())
        return {};
    const EmployeeListing& employee = m_rows[index.row()];
    const auto yesNo = [](bool value) {
        return value ? QStringLiteral("Sim") : QStringLiteral("Não");
    };
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColCodigo:
            return employee.codigo;
        case ColNome:
            return employee.nome;
        case ColAtivo:
            return yesNo(employee.ativo);
        case ColFoto:
            return yesNo(employee.hasPhoto);
        case ColSenha:
            // No password takes precedence over a shared one; an employee with neither shows a
            // blank cell.
            return employee.noPassword       ? QStringLiteral("Sem senha")
                   : employee.sharedPassword ? QStringLiteral("Repetida")
                                             : QString();
        }
    } else if (role == Qt::ToolTipRole && index.column() == ColSenha &&
               (employee.noPassword || employee.sharedPassword)) {
        return QStringLiteral("Este funcionário não consegue bater o ponto: dê a ele uma "
                              "senha só dele.");
    } else if (role == Qt::TextAlignmentRole && index.column() != ColNome) {
        // Every column except the name is centred.
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant EmployeeRegistry::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers keep the base class's behaviour.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles = {
        QStringLiteral("Codigo"), QStringLiteral("Nome do Funcionario"), QStringLiteral("Ativo"),
        QStringLiteral("Foto"), QStringLiteral("Senha")};
    // The titles are in section order; Formats::columnTitle picks the entry for the section and
    // role.
    return Formats::columnTitle(titles, section, role);
}
