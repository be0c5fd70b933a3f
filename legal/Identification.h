#pragma once
// Logic floor (legal/): who the legal files are about and who made the program, as the
// registry keeps them.

#include "legal/CpfCnpj.h"

#include <QByteArray>
#include <QString>

struct Employer
{
    IdKind idKind = IdKind::Cnpj;
    QString id;    // the CNPJ's or CPF's digits
    QString cno;   // digits; empty when none (an employer has a CNO or a CAEPF, not both)
    QString caepf; // digits; empty when none
    QString legalName;
    QString workplace; // the address where the work is done
};

struct Developer
{
    IdKind idKind = IdKind::Cnpj;
    QString id; // digits
    QString name;
    QString email; // may be empty
};

// A legal file as made: its name and bytes, or why it could not be made.
struct LegalFile
{
    QString fileName;
    QByteArray bytes;
    QString problem; // a Portuguese sentence; empty when the file was made
};

namespace Identification {

// Why the employer's identification cannot go into a file, a Portuguese sentence; empty when
// it can. The CNPJ or CPF, digits only, is checked with its check digits: it is the registry's,
// and a supervisor can put it right at once.
QString employerProblem(const Employer& employer);
// The same for the developer's CNPJ or CPF.
QString developerProblem(const Developer& developer);
// The CNO or the CAEPF, whichever the employer has.
QString cnoOrCaepf(const Employer& employer);
// Whether the text is exactly `length` digits.
bool isDigits(const QString& text, int length);

} // namespace Identification
