/*
 * Each call of the returned clock reads the current local time.
 */
#include "platform/model/real_time_sample.h"

namespace halvec {

TRealTimeClock SystemRealTimeClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

} // namespace halvec
