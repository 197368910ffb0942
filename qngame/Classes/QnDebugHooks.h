#pragma once
// The GL view's hooks of the remote script debugger (its script-side hooks are in
// script_support/QnDebug.h). The debugger is disconnected: the hooks do nothing.
void QnDebugCreate();
void QnDebugDestroy();
