#include "QnDebugHooks.h"

void QnDebugStart(lua_State* L) {
    (void)L;
}

int QnDebugExecute() {
    return 0;
}

void QnDebugCreate() {}

void QnDebugDestroy() {}
