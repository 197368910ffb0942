/*
 * Keeps a running total that grows until resetDrawCalls() clears it; reading leaves it unchanged.
 */
#include "stage/gl/DrawStats.h"

namespace stage {
namespace {
unsigned int s_drawCalls = 0;
}

void addDrawCalls(unsigned int n) {
    s_drawCalls += n;
}

unsigned int getDrawCalls() {
    return s_drawCalls;
}

void resetDrawCalls() {
    s_drawCalls = 0;
}

} // namespace stage
