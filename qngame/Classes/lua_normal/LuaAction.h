#pragma once
// An engine action whose every frame step calls its script controller's "QnFrameNext"
// (controller, dt). Its elapsed time never advances: it runs until it is stopped or its
// node leaves the scene, and the controller decides what each frame does.
#include "stage/actions/ActionInterval.h"

struct lua_State;

class LuaAction : public stage::ActionInterval {
public:
    // The controller table must be on top of the stack. Null on failure.
    static LuaAction* createWithState(lua_State* L);
    LuaAction();
    // Drops the controller: nothing can reach it once the action is gone.
    ~LuaAction() override;

    bool initWithState(lua_State* L);
    void step(float dt) override;

    // Consecutive from 1 over all actions constructed in the process.
    int getActionID() const { return m_nID; }

private:
    static void callController(lua_State* L, void* self);
    static void dropController(lua_State* L, void* self);

    int m_nID;
    lua_State* m_state = nullptr;
    float m_fDelta = 0;
};
