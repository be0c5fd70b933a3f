/*
 * Builds the AFD of a program-based recorder and checks the SHA-256 chain of its marks. build
 * checks the header and then every record given, and stops at the first message. Otherwise it
 * keeps the records dated in the period, orders all kinds together by NSR, and frames them with
 * the header and the 999999999 trailer. The header and records 2 and 5 end with a Kermit CRC16 of
 * their own text. Record 7 instead ends with its stored hash, which markHash recomputes from the
 * mark's first characters and the previous mark's hash, and brokenLinks walks that chain.
 */
#include "legal/AfdFile.h"

#include "legal/Crc16.h"
#include "legal/LegalText.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace Afd {

namespace {

using LegalText::dateTimeField;
using LegalText::textField;

// Length of a stored mark hash: SHA-256 in hex, two characters per byte.
constexpr int HashLength = 64;

// NSRs and trailer counts are written in 9-character fields.
QString nsrField(qint64 nsr)
{
    return LegalText::numberField(nsr, 9);
}

QString kindField(IdKind kind)
{
    return QString::number(int(kind));
}

// The Kermit CRC covers the record's Latin-1 bytes and is appended in hex, so it must be added
// after every other field.
QString withCrc(const QString& record)
{
    return record + Crc16::hex(Crc16::kermit(record.toLatin1()));
}

// Record 1, always NSR 000000000. The place for a clock's model is 30 spaces; the CNO or CAEPF
// comes from cnoOrCaepf.
QString header(const AfdInput& input)
{
    return withCrc(QStringLiteral("000000000") + QLatin1Char('1') +
                   kindField(input.employer.idKind) + textField(input.employer.id, 14) +
                   textField(Identification::cnoOrCaepf(input.employer), 14) +
                   textField(input.employer.legalName, 150) +
                   textField(input.inpiNumber, InpiNumberLength) +
                   LegalText::dateField(input.firstDate) + LegalText::dateField(input.lastDate) +
                   dateTimeField(input.generatedAt) + QStringLiteral("003") +
                   kindField(input.developer.idKind) + textField(input.developer.id, 14) +
                   QString(30, QLatin1Char(' '))); // a clock's model: none in a program
}

// Record 2: an employer's identification as recorded at recordedAt; the responsible CPF may be
// blank.
QString employerChange(const AfdEmployerChange& change)
{
    const Employer& employer = change.employer;
    return withCrc(nsrField(change.nsr) + QLatin1Char('2') + dateTimeField(change.recordedAt) +
                   textField(change.responsibleCpf, 14) + kindField(employer.idKind) +
                   textField(employer.id, 14) +
                   textField(Identification::cnoOrCaepf(employer), 14) +
                   textField(employer.legalName, 150) + textField(employer.workplace, 100));
}

// Record 5. The operation is written as its enum character, the CPF in a 12-wide field, and four
// blank characters sit between the name and the responsible CPF.
QString employeeChange(const AfdEmployeeChange& change)
{
    return withCrc(nsrField(change.nsr) + QLatin1Char('5') + dateTimeField(change.recordedAt) +
                   QLatin1Char(char(change.operation)) + textField(change.cpf, 12) +
                   textField(change.name, 52) + textField({}, 4) +
                   textField(change.responsibleCpf, 11));
}

// Characters 1 to 73 of record 7: what its hash covers besides the previous hash.
QString markStart(const AfdMark& mark)
{
    // build appends the stored hash after these characters, in place of a CRC.
    return nsrField(mark.nsr) + QLatin1Char('7') + dateTimeField(mark.markedAt) +
           textField(mark.cpf, 12) + dateTimeField(mark.recordedAt) +
           QStringLiteral("03") // recorded by a desktop program
           + QLatin1Char('0');  // online
}

// Needs exactly length characters, each 0-9 or a-f. Uppercase hex is refused, which matches the
// lowercase output of QByteArray::toHex in markHash.
bool isLowerHex(const QString& text, int length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

// Empty passes; anything else must pass the CPF digit check.
bool blankOrCpf(const QString& cpf)
{
    return cpf.isEmpty() || Identification::isDigits(cpf, CpfCnpj::CpfDigits);
}

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Employer before developer, then the INPI length after Latin-1 conversion and trimming, then the
// period and the generation time.
QString headerProblem(const AfdInput& input)
{
    QString problem = Identification::employerProblem(input.employer);
    if (problem.isEmpty())
        problem = Identification::developerProblem(input.developer);
    if (!problem.isEmpty())
        return problem;
    if (LegalText::toLatin1Text(input.inpiNumber).trimmed().size() > InpiNumberLength)
        return QStringLiteral("O número de registro do programa no INPI tem mais de %1 "
                              "caracteres.")
            .arg(InpiNumberLength);
    if (!input.firstDate.isValid() || !input.lastDate.isValid())
        return QStringLiteral("Informe a data inicial e a data final do período.");
    if (input.lastDate < input.firstDate)
        return QStringLiteral("A data final (%1) vem antes da data inicial (%2).")
            .arg(shortDate(input.lastDate), shortDate(input.firstDate));
    if (!input.generatedAt.isValid())
        return QStringLiteral("Falta a data e a hora de geração do arquivo.");
    return {};
}

// The records' own faults, checked on every record given, in the period or not: a record
// that cannot be placed in a period is a fault of the journal's reading.
QString recordsProblem(const AfdInput& input)
{
    // seen is shared by all three loops, so an NSR must be unique across employer changes,
    // employee changes and marks together.
    QSet<qint64> seen;
    const auto nsrProblem = [&seen](qint64 nsr) -> QString {
        // An out-of-range NSR is refused before the duplicate check, so it never enters seen.
        if (nsr < 1 || nsr > LastNsr)
            return QStringLiteral("O NSR %1 está fora da faixa de 1 a %2.").arg(nsr).arg(LastNsr);
        if (seen.contains(nsr))
            return QStringLiteral("O NSR %1 aparece em mais de um registro.").arg(nsr);
        seen.insert(nsr);
        return {};
    };
    for (const AfdEmployerChange& change : input.employerChanges) {
        QString problem = nsrProblem(change.nsr);
        // Each later check runs only while problem is still empty, so a record reports only its
        // first fault; the loop returns at the first faulty record.
        if (problem.isEmpty() && !change.recordedAt.isValid())
            problem = QStringLiteral("O registro de NSR %1 não tem data e hora.").arg(change.nsr);
        // Earlier identifications are history: only the layout's needs are checked.
        const Employer& employer = change.employer;
        // The expected digit count follows this change's own idKind.
        const int idDigits =
            employer.idKind == IdKind::Cpf ? CpfCnpj::CpfDigits : CpfCnpj::CnpjDigits;
        if (problem.isEmpty() && !Identification::isDigits(employer.id, idDigits))
            problem = QStringLiteral("A alteração do empregador de NSR %1 não tem um CNPJ ou "
                                     "CPF completo.")
                          .arg(change.nsr);
        if (problem.isEmpty() && !blankOrCpf(change.responsibleCpf))
            problem = QStringLiteral("O CPF do responsável no registro de NSR %1 deve ter 11 "
                                     "dígitos ou ficar em branco.")
                          .arg(change.nsr);
        if (!problem.isEmpty())
            return problem;
    }
    for (const AfdEmployeeChange& change : input.employeeChanges) {
        QString problem = nsrProblem(change.nsr);
        if (problem.isEmpty() && !change.recordedAt.isValid())
            problem = QStringLiteral("O registro de NSR %1 não tem data e hora.").arg(change.nsr);
        if (problem.isEmpty() && !Identification::isDigits(change.cpf, CpfCnpj::CpfDigits))
            problem = QStringLiteral("O registro de funcionário de NSR %1 não tem um CPF de 11 "
                                     "dígitos.")
                          .arg(change.nsr);
        if (problem.isEmpty() && !blankOrCpf(change.responsibleCpf))
            problem = QStringLiteral("O CPF do responsável no registro de NSR %1 deve ter 11 "
                                     "dígitos ou ficar em branco.")
                          .arg(change.nsr);
        if (!problem.isEmpty())
            return problem;
    }
    for (const AfdMark& mark : input.marks) {
        QString problem = nsrProblem(mark.nsr);
        if (problem.isEmpty() && (!mark.markedAt.isValid() || !mark.recordedAt.isValid()))
            problem = QStringLiteral("A marcação de NSR %1 não tem data e hora.").arg(mark.nsr);
        // Marks of employees without a CPF are the caller's to leave out, with a warning.
        if (problem.isEmpty() && !Identification::isDigits(mark.cpf, CpfCnpj::CpfDigits))
            problem =
                QStringLiteral("A marcação de NSR %1 não tem um CPF de 11 dígitos.").arg(mark.nsr);
        // Only the form of the hash is checked here; build does not test it against the chain,
        // which brokenLinks does.
        if (problem.isEmpty() && !isLowerHex(mark.hash, HashLength))
            problem = QStringLiteral("A marcação de NSR %1 não tem o código hash gravado (64 "
                                     "dígitos hexadecimais minúsculos).")
                          .arg(mark.nsr);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

// SHA-256 over the Latin-1 bytes of markStart followed by previousHash, as 64 lowercase hex
// characters. Changing any field in those first characters, or the previous hash, changes the
// result.
QString markHash(const AfdMark& mark, const QString& previousHash)
{
    return QString::fromLatin1(QCryptographicHash::hash((markStart(mark) + previousHash).toLatin1(),
                                                        QCryptographicHash::Sha256)
                                   .toHex());
}

// Marks are taken in the order given, and each link is checked against the previous mark's stored
// hash, not a recomputed one. If only mark k's stored hash was altered, k and k+1 are both
// reported; if only k's fields changed, only k is. Returns the failing NSRs, or an empty list when
// every mark matches.
QVector<qint64> brokenLinks(const QVector<AfdMark>& marks, const QString& hashBeforeFirst)
{
    QVector<qint64> broken;
    QString previous = hashBeforeFirst;
    for (const AfdMark& mark : marks) {
        if (markHash(mark, previous) != mark.hash)
            broken << mark.nsr;
        previous = mark.hash;
    }
    return broken;
}

// Keeps only the ASCII letters and digits of the INPI number, so "AB-12/3" gives "AB123"; when
// none remain, InpiNumberLength zeros are used. The employer id is written as given.
QString fileName(const QString& inpiNumber, const QString& employerId)
{
    QString inpi;
    for (const QChar c : inpiNumber) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            inpi += c;
    }
    if (inpi.isEmpty())
        inpi = QString(InpiNumberLength, QLatin1Char('0'));
    return QStringLiteral("AFD") + inpi + employerId + QStringLiteral("REP_P.txt");
}

// The name is set before the checks and is returned with any problem. The checks cover every given
// record, even those the period filter drops later.
LegalFile build(const AfdInput& input)
{
    LegalFile file;
    file.fileName = fileName(input.inpiNumber, input.employer.id);
    file.problem = headerProblem(input);
    if (file.problem.isEmpty())
        file.problem = recordsProblem(input);
    if (!file.problem.isEmpty())
        return file;

    // Matched by calendar date, inclusive: changes by recordedAt, marks by markedAt.
    const auto inPeriod = [&input](const QDateTime& moment) {
        return moment.date() >= input.firstDate && moment.date() <= input.lastDate;
    };
    QVector<std::pair<qint64, QString>> records;
    int employerChanges = 0, employeeChanges = 0, marks = 0;
    for (const AfdEmployerChange& change : input.employerChanges) {
        if (inPeriod(change.recordedAt)) {
            records.append({change.nsr, employerChange(change)});
            ++employerChanges;
        }
    }
    for (const AfdEmployeeChange& change : input.employeeChanges) {
        if (inPeriod(change.recordedAt)) {
            records.append({change.nsr, employeeChange(change)});
            ++employeeChanges;
        }
    }
    for (const AfdMark& mark : input.marks) {
        if (inPeriod(mark.markedAt)) {
            records.append({mark.nsr, markStart(mark) + mark.hash});
            ++marks;
        }
    }
    // One sort over all record kinds puts the file in NSR order. NSRs were checked to be unique,
    // so the sort has no ties to break.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // The header comes first, then the sorted records. The trailer that follows counts only the
    // records kept by the period filter and ends in '9'.
    QStringList lines{header(input)};
    for (const auto& record : records)
        lines << record.second;
    // Counts of records 2, 3, 4, 5, 6 and 7; a program makes no 3, 4 or 6.
    lines << QStringLiteral("999999999") + nsrField(employerChanges) + nsrField(0) + nsrField(0) +
                 nsrField(employeeChanges) + nsrField(0) + nsrField(marks) + QLatin1Char('9');
    // The signature follows the trailer; fileBytes then makes the bytes from all the lines.
    lines << LegalText::signatureLine();
    file.bytes = LegalText::fileBytes(lines);
    return file;
}

} // namespace Afd
