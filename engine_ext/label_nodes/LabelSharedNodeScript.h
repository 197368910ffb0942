#pragma once
// The script side of LabelSharedNode:create and LabelSharedNode:allocSharedTexture, in
// place of the generated ones: a text asked for in a font and size without a shared
// texture, or a second texture for the same pair, is the script's mistake, so the script
// hears of it as an error instead of the program stopping on the assertion.
struct lua_State;

#define TOLUA_DISABLE_tolua_StageBindings_LabelSharedNode_create00
int tolua_StageBindings_LabelSharedNode_create00(lua_State* L);
#define TOLUA_DISABLE_tolua_StageBindings_LabelSharedNode_allocSharedTexture00
int tolua_StageBindings_LabelSharedNode_allocSharedTexture00(lua_State* L);
