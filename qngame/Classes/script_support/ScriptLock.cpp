/*
 * One static mutex with default attributes, so a thread holding it must not lock it again.
 */
#include "script_support/ScriptLock.h"

namespace {
pthread_mutex_t s_scriptLock;
}

pthread_mutex_t* getScriptLock() {
    return &s_scriptLock;
}

void initScriptLock() {
    pthread_mutex_init(&s_scriptLock, nullptr);
}

void destroyScriptLock() {
    pthread_mutex_destroy(&s_scriptLock);
}
