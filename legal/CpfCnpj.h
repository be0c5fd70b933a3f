#pragma once
// Logic floor (legal/): the Brazilian numbers of people (CPF) and companies (CNPJ), and their
// check digits.

#include <QString>

// How the legal files name an employer or a developer: the values are the files' codes.
enum class IdKind
{
    Cnpj = 1,
    Cpf = 2
};

namespace CpfCnpj {

inline constexpr int CpfDigits = 11;
inline constexpr int CnpjDigits = 14;

// The number as typed without its dots, dashes, slashes and blanks ("529.982.247-25" gives
// "52998224725"); any other character is kept, for the check to name.
QString normalized(const QString& typed);

// Whether the digits (normalized) are a CPF or a CNPJ with the right check digits. A number
// of one repeated digit passes the arithmetic but is never issued, so it is refused.
bool isValidCpf(const QString& digits);
bool isValidCnpj(const QString& digits);

// Why the typed number cannot be kept, a Portuguese sentence naming the field ("CPF do
// funcionário", "CNPJ do empregador"); empty when it can.
QString cpfProblem(const QString& typed, const QString& field);
QString cnpjProblem(const QString& typed, const QString& field);
QString problem(IdKind kind, const QString& typed, const QString& field);

} // namespace CpfCnpj
