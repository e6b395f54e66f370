/*
 * Steps or zeroes the frame count, restamping the trace each time.
 */
#include "engine/base/Clock.h"

#include "engine/base/Trace.h"

namespace eng {

void Clock::advance() {
    ++frame_;
    Trace::instance().setNow(now());
}

void Clock::reset() {
    frame_ = 0;
    Trace::instance().setNow(0);
}

}  // namespace eng
