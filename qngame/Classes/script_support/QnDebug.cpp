/*
 * Index 0 makes a protected call run without a message handler.
 */
#include "script_support/QnDebug.h"

void QnDebugStart(lua_State*) {}

int QnDebugExecute() {
    return 0;
}
