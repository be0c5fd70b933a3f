#pragma once
// Logic floor (legal/): the AFD and the AEJ of a period read from the server (the journal, the
// identification, the schedules and the apuração), and written to a folder, signed when a
// certificate is given.

#include "legal/AejFile.h"
#include "legal/AfdFile.h"

#include "db/LegalGateway.h"

#include <QStringList>

#include <functional>

class TDM;

namespace LegalSource {

// The program as the AEJ's record 08 names it (its version is the project's).
inline constexpr char ProgramName[] = "Ponto";

// The marks of the journal's histories as the AEJ treats them: an original kept as it was is
// O; one changed or deleted is D with the reason of its first change, and its new value, if
// any, I with the reason of its last one; a supervisor's insertion is I with its reason. In
// each employee's date the kept and included marks alternate entry and exit, in pairs counted
// from 1; the first entry carries the schedule code `scheduleCode` gives (empty: none).
// Included marks take the offset `includedOffset` (minutes), the others their recording's.
QVector<AejMark> treatedMarks(const QVector<LegalEvent>& events, int includedOffset,
                              const std::function<QString(int, const QDate&)>& scheduleCode);

// The file's input; the warnings a person must read (no INPI number, employees or marks left
// out for want of a CPF) are added to *warnings. Throws AppError when the employer's
// identification is missing.
AfdInput afdInput(TDM& dm, const QDate& first, const QDate& last, QStringList* warnings);
AejInput aejInput(TDM& dm, const QDate& first, const QDate& last, QStringList* warnings);

enum class Kind
{
    Afd,
    Aej
};

struct Written
{
    QString path;
    QString signaturePath; // empty when not signed
    QStringList warnings;
};

// Builds the file of the period and writes it into the folder (made if missing), with its
// detached signature when a certificate is given. Throws AppError with the sentence of what
// failed; nothing is left half written.
Written write(TDM& dm, Kind kind, const QDate& first, const QDate& last, const QString& folder,
              const QString& certificate = {}, const QString& password = {});

} // namespace LegalSource
