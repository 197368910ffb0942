// Globals of the utility API: script actions on nodes, the main layer, the keyboard
// adapter rectangle and global lifecycle events.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/LuaAction.h"
#include "lua_normal/LuaEvent.h"
#include "lua_normal/QnMainBoard.h"
#include "lua_normal/QnScriptObjects.h"
#include "stage/director/Director.h"
#include "stage/scene/Layer.h"
#include "stage/scene/Node.h"
#include "stage/script/ObjectRecords.h"
#include "stage/script/ScriptHandler.h"
#include "stage/script/ScriptNumbers.h"

int qn_lua_QnAddRunControl(lua_State* L) {
    auto* node = static_cast<stage::Node*>(qnToBound(L, 1, "Node"));
    // Needs exactly two arguments; an extra one gives false just as a missing node does, and no
    // action is created then.
    bool run = lua_gettop(L) == 2 && node;
    if (run)
        node->runAction(LuaAction::createWithState(L));
    lua_pushboolean(L, run);
    return 1;
}

int qn_lua_QnGetMainBoard(lua_State* L) {
    stage::pushRefObject(L, QnMainBoard(), "Layer");
    return 1;
}

int qn_lua_QnSetKeyboardAdapterRect(lua_State* L) {
    // With no rectangle given, the director's current setting is left as it is.
    if (auto* rect = static_cast<stage::Rect*>(qnToBound(L, 1, "Rect")))
        stage::Director::sharedDirector()->setKeyboardAdapterRect(*rect);
    return 0;
}

int qn_lua_qnRegistGlobalEvent(lua_State* L) {
    auto* event = new LuaEvent(stage::toScriptHandler(L, 1));
    // Hands the reference from new to the autorelease pool, which releases it later rather than at
    // once, so the event can still be set up and pushed below.
    event->autorelease();
    event->listenEvent(stage::scriptInteger<int>(L, 2));
    // The script receives the event under the generic type "Ref".
    stage::pushRefObject(L, event, "Ref");
    return 1;
}
