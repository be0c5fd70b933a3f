#include "legal/Identification.h"

namespace Identification {

namespace {

constexpr int CnoDigits = 12;
constexpr int CaepfDigits = 14;

QString kindName(IdKind kind)
{
    return kind == IdKind::Cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

// The files take the digits as the registry keeps them: punctuation here is a caller's slip
// that would shift the fixed-width fields.
QString idProblem(IdKind kind, const QString& id, const QString& field)
{
    const QString problem = CpfCnpj::problem(kind, id, field);
    if (problem.isEmpty() && CpfCnpj::normalized(id) != id)
        return QStringLiteral("O %1 deve vir só com os dígitos.").arg(field);
    return problem;
}

} // namespace

QString employerProblem(const Employer& employer)
{
    const QString problem =
        idProblem(employer.idKind, employer.id, kindName(employer.idKind) + " do empregador");
    if (!problem.isEmpty())
        return problem;
    if (!employer.cno.isEmpty() && !employer.caepf.isEmpty())
        return QStringLiteral("O empregador tem CNO e CAEPF; informe só um deles.");
    if (!employer.cno.isEmpty() && !isDigits(employer.cno, CnoDigits))
        return QStringLiteral("O CNO do empregador deve ter %1 dígitos.").arg(CnoDigits);
    if (!employer.caepf.isEmpty() && !isDigits(employer.caepf, CaepfDigits))
        return QStringLiteral("O CAEPF do empregador deve ter %1 dígitos.").arg(CaepfDigits);
    if (employer.legalName.trimmed().isEmpty())
        return QStringLiteral("Informe a razão social ou o nome do empregador.");
    return {};
}

QString developerProblem(const Developer& developer)
{
    return idProblem(developer.idKind, developer.id,
                     kindName(developer.idKind) + " do desenvolvedor");
}

QString cnoOrCaepf(const Employer& employer)
{
    return employer.cno.isEmpty() ? employer.caepf : employer.cno;
}

bool isDigits(const QString& text, int length)
{
    if (text.size() != length)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace Identification
