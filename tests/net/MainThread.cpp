/*
 * Advances the scheduler by a fixed sixtieth of a second per frame, testing the condition before
 * each one.
 */
#include "MainThread.h"

#include "stage/director/Director.h"
#include "stage/scheduler/Scheduler.h"

#include <chrono>
#include <thread>

void runFrame() {
    stage::Director::sharedDirector()->getScheduler()->update(1.0f / 60);
}

void runFramesUntil(const std::function<bool()>& done) {
    while (!done()) {
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
