/*
 * Keeps one global pointer to the frame scheduler, without owning it; null until setMain().
 */
#include "stage/base/FrameScheduler.h"

namespace stage {
namespace {
FrameScheduler* g_main = nullptr;
} // namespace

FrameScheduler* FrameScheduler::main() {
    return g_main;
}

void FrameScheduler::setMain(FrameScheduler* scheduler) {
    g_main = scheduler;
}

} // namespace stage
