#include "QnThread/QnThreadAll.h"

// The framework has no platform instance yet: with none, both calls do nothing.
void QnThreadStartAll(lua_State* L) {
    (void)L;
}

void QnThreadFinishAll() {}
