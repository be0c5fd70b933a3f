/*
 * Provides one shared default Clock, created on first use.
 */
#include "db/Clock.h"

const Clock& systemClock()
{
    static const Clock clock;
    return clock;
}
