#pragma once
// The process-wide script lock. Every thread that touches the script state holds it,
// always through LuaAutoMutex. It lives from the creation of the state to its close.
#include <pthread.h>

pthread_mutex_t* getScriptLock();
void initScriptLock();
void destroyScriptLock();
