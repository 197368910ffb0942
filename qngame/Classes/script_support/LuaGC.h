#pragma once
// A garbage-collection strategy for the script state.
#include "stage/base/Ref.h"

class LuaGC : public stage::Ref {
public:
    virtual void start() = 0;
    virtual void finish() = 0;
    // High-speed mode: collect far less often until resume().
    virtual void pause() = 0;
    virtual void resume() = 0;
};
