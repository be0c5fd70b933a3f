#pragma once
// Logic floor (punch/): the punch rule.

#include <QString>

class PunchList;

enum TPunchOutcome
{
    prBlank,
    prDayLimit,
    prNotFound,
    prRecorded,
    prRefused // ten unknown passwords from this workstation's host within a minute
};

// Turns the typed password into a stored punch: refuses an empty text, any password from a
// host that tried ten unknown ones within the last minute, and a fifth punch of the password
// today; finds the one employee with that password and stores the punch. The
// rule runs on the server (ponto_bater), on the server's clock: the workstation's clock plays
// no part. Leaves the punch list on the day's punches of the key for every outcome but
// prBlank, the new punch current after prRecorded. Database failures throw AppError.
TPunchOutcome RecordPunch(PunchList& myPonto, const QString& typed);
