#pragma once
// Data floor (db/): the workstation's clock.

#include <QDateTime>

// The workstation's clock. Everything that reads "today" or "now" takes one, so tests can set
// their own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

const Clock& systemClock();
