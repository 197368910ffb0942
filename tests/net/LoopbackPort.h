#pragma once
// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
int unusedLoopbackPort();
