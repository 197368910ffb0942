/*
 * Lets scripts create shared-texture labels and allocate the textures those labels need. Both
 * functions check the argument kinds first, then read the values, then look up the split for the
 * font and size, and raise a Lua error before the engine call whose assertion would otherwise stop
 * the program. A script therefore allocates the texture for a font and size once, and creates
 * labels in them afterwards.
 */
#include "label_nodes/LabelSharedNodeScript.h"

#include "label_nodes/LabelSharedNode.h"
#include "stage/script/ObjectRecords.h"

#include <lua.hpp>
#include <string>
#include <tolua++.h>

namespace {

// The class table, then arguments of the kinds given ('s' string, 'n' number), as the
// generated checks read them.
void checkArguments(lua_State* L, const char* function, const std::string& kinds) {
    tolua_Error error;
    bool valid = tolua_isusertable(L, 1, "LabelSharedNode", 0, &error);
    // Stops at the first mismatch, so error still describes that argument when it is reported.
    // Slot 1 is the class table, hence the offset of 2: "ssn" checks slots 2 to 4.
    for (size_t i = 0; valid && i < kinds.size(); ++i) {
        const int index = static_cast<int>(i) + 2;
        valid = kinds[i] == 's' ? tolua_iscppstring(L, index, 0, &error)
                                : tolua_isnumber(L, index, 0, &error);
    }
    // The slot after the last expected argument must be empty, so surplus arguments are refused
    // too.
    if (!valid || !tolua_isnoobj(L, static_cast<int>(kinds.size()) + 2, &error)) {
        const std::string message = std::string("#ferror in function '") + function + "'.";
        tolua_error(L, message.c_str(), &error);
    }
}

} // namespace

int tolua_StageBindings_LabelSharedNode_create00(lua_State* L) {
    checkArguments(L, "create", "ssn");
    const std::string text = tolua_tocppstring(L, 2, nullptr);
    const std::string fontName = tolua_tocppstring(L, 3, nullptr);
    const float fontSize = static_cast<float>(tolua_tonumber(L, 4, 0));
    if (!stage::LabelSharedNode::getSharedSplit(fontSize, fontName))
        return luaL_error(L, "LabelSharedNode:create: no valid split for this format! (%s %f)",
                          fontName.c_str(), static_cast<double>(fontSize));
    stage::pushScriptObject(L, stage::LabelSharedNode::create(text, fontName, fontSize),
                            "LabelSharedNode");
    return 1;
}

// Takes the size before the name, the reverse of create.
int tolua_StageBindings_LabelSharedNode_allocSharedTexture00(lua_State* L) {
    checkArguments(L, "allocSharedTexture", "nsn");
    const float fontSize = static_cast<float>(tolua_tonumber(L, 2, 0));
    const std::string fontName = tolua_tocppstring(L, 3, nullptr);
    const double count = tolua_tonumber(L, 4, 0);
    if (stage::LabelSharedNode::getSharedSplit(fontSize, fontName))
        return luaL_error(L,
                          "LabelSharedNode:allocSharedTexture: allocation just allowed once! "
                          "(%s %f)",
                          fontName.c_str(), static_cast<double>(fontSize));
    // A count no int holds asks for more glyphs than any texture takes.
    const int glyphs = count >= 0 && count <= 2147483647.0 ? static_cast<int>(count) : -1;
    // A count of -1 (negative, NaN or too large) short-circuits to false without allocating.
    lua_pushboolean(L, glyphs >= 0 && stage::LabelSharedNode::allocSharedTexture(
                                          fontSize, fontName, glyphs) != nullptr);
    return 1;
}
