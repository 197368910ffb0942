// "addr" and "cast": identity of script values and down-casting of bound objects.
#include "lua_normal/LuaNormalCore.h"

#include "stage/actions/Action.h"
#include "stage/base/Array.h"
#include "stage/base/Dictionary.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/Animation.h"
#include "stage/scene/Canvas.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/Node.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/script/ObjectRecords.h"

#include <lua.hpp>
#include <string>
#include <tolua++.h>
#include <unordered_map>

namespace {

const char* const kGenericType = "Ref";

// The native object of a bound engine object, or null.
stage::Ref* toRef(lua_State* L, int index) {
    tolua_Error error;
    if (!tolua_isusertype(L, index, kGenericType, 0, &error))
        return nullptr;
    return static_cast<stage::Ref*>(tolua_tousertype(L, index, nullptr));
}

// Pushes the value at index as the entry's type if it is one, else nil.
using CastPush = void (*)(lua_State* L, int index, const char* typeName);

template <typename T> void pushIfRefOf(lua_State* L, int index, const char* typeName) {
    T* object = dynamic_cast<T*>(toRef(L, index));
    stage::pushRefObject(L, object, typeName);
}

// Geometry values are not engine objects: their binding type is their type.
void pushIfValueOf(lua_State* L, int index, const char* typeName) {
    tolua_Error error;
    if (tolua_isusertype(L, index, typeName, 0, &error))
        tolua_pushusertype(L, tolua_tousertype(L, index, nullptr), typeName);
    else
        lua_pushnil(L);
}

// A class that is not part of this build yet: no object is of its type.
void pushNothing(lua_State* L, int, const char*) {
    lua_pushnil(L);
}

struct CastEntry {
    const char* typeName;
    CastPush push;
};

// In index order; index 0 is the generic object type.
const CastEntry kCastTable[] = {
    {kGenericType, pushIfRefOf<stage::Ref>},
    {"Sprite", pushIfRefOf<stage::Sprite>},
    {"SpriteFrame", pushIfRefOf<stage::SpriteFrame>},
    {"Node", pushIfRefOf<stage::Node>},
    {"Action", pushIfRefOf<stage::Action>},
    {"Animation", pushIfRefOf<stage::Animation>},
    {"Array", pushIfRefOf<stage::Array>},
    {"Canvas", pushIfRefOf<stage::Canvas>},
    {"Dictionary", pushIfRefOf<stage::Dictionary>},
    {"Point", pushIfValueOf},
    {"Size", pushIfValueOf},
    {"Rect", pushIfValueOf},
    {"LabelBMFont", pushNothing},
    {"Texture2D", pushIfRefOf<stage::Texture2D>},
    {"LabelTTF", pushIfRefOf<stage::LabelTTF>},
    {"SWFSprite", pushNothing},
    {"CardinalSplineTo", pushNothing},
};

// Type name -> index in the cast table; unknown names are the generic type.
int castIndex(const char* typeName) {
    static const std::unordered_map<std::string, int> index = [] {
        std::unordered_map<std::string, int> map;
        int i = 0;
        for (const CastEntry& entry : kCastTable)
            map.emplace(entry.typeName, i++);
        return map;
    }();
    if (!typeName)
        return 0;
    auto it = index.find(typeName);
    return it == index.end() ? 0 : it->second;
}

} // namespace

int qn_lua_addr(lua_State* L) {
    luaL_checkany(L, 1);
    const void* address = lua_topointer(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) >= sizeof(void*))
        address = *static_cast<void**>(lua_touserdata(L, 1));
    lua_pushinteger(L, static_cast<lua_Integer>(reinterpret_cast<intptr_t>(address)));
    return 1;
}

int qn_lua_cast(lua_State* L) {
    luaL_checkany(L, 2);
    const CastEntry& entry = kCastTable[castIndex(lua_tostring(L, 1))];
    entry.push(L, 2, entry.typeName);
    return 1;
}
