/*
 * Time is kept in whole microseconds, each step rounded to the nearest: 0.016667 s adds 16667.
 */
#include "FixedStepClock.h"

#include <chrono>
#include <cmath>
#include <thread>

void FixedStepClock::sleepMillis(unsigned int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FixedStepClock::advanceSeconds(double seconds) {
    m_now += static_cast<int64_t>(std::llround(seconds * 1000000.0));
}
