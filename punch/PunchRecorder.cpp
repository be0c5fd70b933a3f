#include "punch/PunchRecorder.h"

#include "punch/PunchList.h"

TPunchOutcome RecordPunch(PunchList& myPonto, const QString& typed)
{
    // The test is on the text itself: blanks alone pass it and look up the empty key. Nothing
    // is sent for an empty text.
    if (typed.isEmpty())
        return prBlank;
    return static_cast<TPunchOutcome>(myPonto.record(typed));
}
