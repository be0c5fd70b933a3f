#include "legal/CpfCnpj.h"

namespace CpfCnpj {

namespace {

bool onlyDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The check digit of the first `count` digits, weighted from the right 2, 3, ... up to
// `highestWeight` and then from 2 again (the CNPJ's weights restart after 9).
int checkDigit(const QString& digits, int count, int highestWeight)
{
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == highestWeight ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

bool oneRepeatedDigit(const QString& digits)
{
    return digits.count(digits[0]) == digits.size();
}

bool isValid(const QString& digits, int length, int highestWeight)
{
    if (digits.size() != length || !onlyDigits(digits) || oneRepeatedDigit(digits))
        return false;
    return checkDigit(digits, length - 2, highestWeight) == digits[length - 2].digitValue() &&
           checkDigit(digits, length - 1, highestWeight) == digits[length - 1].digitValue();
}

QString problemOf(const QString& typed, const QString& field, int length, int highestWeight)
{
    const QString digits = normalized(typed);
    if (digits.isEmpty())
        return QStringLiteral("Informe o %1.").arg(field);
    if (!onlyDigits(digits))
        return QStringLiteral("O %1 deve conter apenas números; pontos, traços e barras podem "
                              "ser digitados.")
            .arg(field);
    if (digits.size() != length)
        return QStringLiteral("O %1 deve ter %2 dígitos, e não %3.")
            .arg(field)
            .arg(length)
            .arg(digits.size());
    if (oneRepeatedDigit(digits))
        return QStringLiteral("O %1 não pode ter todos os dígitos iguais.").arg(field);
    if (!isValid(digits, length, highestWeight))
        return QStringLiteral("Os dígitos verificadores do %1 não conferem; confira o número.")
            .arg(field);
    return {};
}

} // namespace

QString normalized(const QString& typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace())
            digits += c;
    }
    return digits;
}

// The CPF weighs its digits 2 to 10 and 2 to 11, never restarting; the CNPJ restarts after 9.
bool isValidCpf(const QString& digits)
{
    return isValid(digits, CpfDigits, 11);
}

bool isValidCnpj(const QString& digits)
{
    return isValid(digits, CnpjDigits, 9);
}

QString cpfProblem(const QString& typed, const QString& field)
{
    return problemOf(typed, field, CpfDigits, 11);
}

QString cnpjProblem(const QString& typed, const QString& field)
{
    return problemOf(typed, field, CnpjDigits, 9);
}

QString problem(IdKind kind, const QString& typed, const QString& field)
{
    return kind == IdKind::Cpf ? cpfProblem(typed, field) : cnpjProblem(typed, field);
}

} // namespace CpfCnpj
