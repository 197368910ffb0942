/*
 * Holds one ResFlowState, built on the first call and shared by reference.
 */
#include "resverify/ResFlowState.h"

ResFlowState& resFlow() {
    static ResFlowState state;
    return state;
}
