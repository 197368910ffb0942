#pragma once
// Drives the main thread's per-frame work (the director's scheduler) until a condition
// holds. There is no deadline: a hang shows as the test runner's timeout.
#include <functional>

void runFrame();
void runFramesUntil(const std::function<bool()>& done);
