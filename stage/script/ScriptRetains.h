#pragma once
// What a script may do to an engine object's reference count. The binding's own
// retain, release and autorelease let a script give up references it never took, so
// that an object dies while the scene graph or the autorelease pool still holds it.
// These replace them on the bound Ref type: each release or autorelease needs an
// earlier retain by a script on the same object, counted per object.
struct lua_State;

namespace stage {

void openScriptRetains(lua_State* L);
// Gives back every retain the scripts still hold, as their state closes.
void releaseScriptRetains(lua_State* L);

} // namespace stage
