/*
 * Publishes native functions to the scripts from three constant tables. The methods for existing
 * library and type tables are registered first, then each class followed by its own methods, and
 * the plain globals last. The main board is fetched between the classes and the globals. All of it
 * goes through the one registrar passed in.
 */
#include "lua_normal/LuaNormalClass.h"

#include "lua_normal/LuaFontMetrics.h"
#include "lua_normal/LuaNormalUtility.h"
#include "lua_normal/LuaProtocol.h"
#include "lua_normal/LuaTextFunctions.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnMainBoard.h"

#include <initializer_list>

namespace {

// One function and the place where scripts find it: the row with "math" and "round" is called as
// math.round.
struct Method {
    const char* table; // a global table: a standard library, a bound type or a class
    const char* name;
    lua_CFunction function;
};

// Registration order is part of the API.
const Method kLibraryMethods[] = {
    {"math", "round", qn_lua_math_round},
    {"math", "chord", qn_lua_math_chord},
    {"math", "distance", qn_lua_math_distance},
    {"math", "toint", qn_lua_math_toint},
    {"math", "unit", qn_lua_math_unit},
    {"math", "bitcheck", qn_lua_math_bitcheck},
    {"math", "digits", qn_lua_math_digits},
    {"os", "milli", qn_lua_os_milli},
    {"os", "micro", qn_lua_os_micro},
    {"string", "len_auto", qn_lua_string_len_auto},
    {"string", "cut_auto", qn_lua_string_cut_auto},
    {"string", "ttf_font_detail", qn_lua_string_ttf_font_detail},
    {"string", "ttf_font_contain", qn_lua_string_ttf_font_contain},
    {"string", "XML2Tab", QnLuaXML2Tab},
    {"string", "Marked2XML", QnLuaMarked2XML},
    {"string", "filterKeys", QnLuaFilterKeys},
    {"string", "deleteLinefeed", QnLuaDeleteLinefeed},
    {"Rect", "getOrigin", qn_lua_rect_getOrigin},
    {"Rect", "getSize", qn_lua_rect_getSize},
    {"Rect", "scale", qn_lua_rect_scale},
    {"Point", "getX", qn_lua_point_getX},
    {"Point", "getY", qn_lua_point_getY},
    {"Size", "getWidth", qn_lua_size_getWidth},
    {"Size", "getHeight", qn_lua_size_getHeight},
    {"Rect", "rectContainPointInArray", qn_lua_rect_rectContainPointInArray},
    {"Node", "setAnchorPointInArray", qn_lua_node_setAnchorPointInArray},
    {"Node", "setContentSizeInArray", qn_lua_node_setContentSizeInArray},
    {"Sprite", "setTextureRectInArray", qn_lua_sprite_setTextureRectInArray},
    {"Sprite", "cut9Grid", qn_lua_sprite_cut9Grid},
    {"Sprite", "cut3VGrid", qn_lua_sprite_cut3VGrid},
    {"Sprite", "cut3HGrid", qn_lua_sprite_cut3HGrid},
    {"Sprite", "cut2LGrid", qn_lua_sprite_cut2LGrid},
    {"Sprite", "cut2DGrid", qn_lua_sprite_cut2DGrid},
    {"Sprite", "cutTile9Grid", qn_lua_sprite_cutTile9Grid},
    {"Sprite", "cutTile1Grid", qn_lua_sprite_cutTile1Grid},
    {"SpriteFrame", "getRectInArray", qn_lua_frame_getRectInArray},
    {"SpriteFrame", "createWithTextureAndRectInArray",
     qn_lua_frame_createWithTextureAndRectInArray},
    {"SpriteFrame", "getDisplayRect", qn_lua_frame_getDisplayRect},
    {"SpriteFrame", "mergeRect", qn_lua_frame_mergeRect},
    {"SpriteFrame", "mergeRectInArray", qn_lua_frame_mergeRectInArray},
    {"SpriteFrame", "getOriginalSizeInArray", qn_lua_frame_getOriginalSizeInArray},
    {"SpriteFrame", "copy", qn_lua_frame_copy},
};

// A class to be registered together with its methods. The rows repeat the class name because the
// registration reads the table from the row and not from here, so a row with another table name
// would add its function to that table instead.
struct NativeClass {
    const char* name;
    // An initializer_list only refers to its elements. They last here because the lists are part
    // of a constant with static lifetime; a copy of the list kept beyond its source would not keep
    // them alive.
    std::initializer_list<Method> methods;
};

// The "__gc" rows are ordinary methods to the registration, but Lua itself calls them when it
// collects a datum whose metatable holds them.
const NativeClass kClasses[] = {
    {"QnEditLabel", {{"QnEditLabel", "create", qn_lua_editlabel_create}}},
    {"QnPeriod",
     {{"QnPeriod", "create", qn_lua_period_create},
      {"QnPeriod", "display", qn_lua_period_display},
      {"QnPeriod", "update", qn_lua_period_update},
      {"QnPeriod", "displayUpdate", qn_lua_period_displayUpdate},
      {"QnPeriod", "checkExceed", qn_lua_period_checkExceed}}},
    // The datum keeps its job alive; collecting it lets the job go.
    {"QnAnimateWorkThread",
     {{"QnAnimateWorkThread", "create", qn_lua_animate_create},
      {"QnAnimateWorkThread", "doAnimates", qn_lua_animate_doAnimates},
      {"QnAnimateWorkThread", "__gc", qn_lua_animate_gc}}},
    {"QnRequireWorkThread",
     {{"QnRequireWorkThread", "create", qn_lua_require_create},
      {"QnRequireWorkThread", "doRequires", qn_lua_require_doRequires},
      {"QnRequireWorkThread", "__gc", qn_lua_require_gc}}},
};

// Functions that belong to no table, called by their bare names.
const luaL_Reg kGlobals[] = {
    {"QnAddRunControl", qn_lua_QnAddRunControl},
    {"QnGetMainBoard", qn_lua_QnGetMainBoard},
    {"QnProtocolParse", QnLuaProtocolParse},
    {"QnProtocolBuffCharset", QnLuaProtocolBuffCharset},
    {"QnSetKeyboardAdapterRect", qn_lua_QnSetKeyboardAdapterRect},
    {"qnRegistGlobalEvent", qn_lua_qnRegistGlobalEvent},
};

} // namespace

// Walks the tables in order, so a new function needs only a row in the fitting table. The
// registrar is used without a null test and must be valid.
int QnLuaRegistCallbackClass(QnLuaRegist* regist) {
    for (const Method& m : kLibraryMethods)
        regist->QnLuaRegistMethod(m.table, m.name, m.function);
    for (const NativeClass& c : kClasses) {
        // The class comes before its methods, so that its name is registered by the time the rows
        // refer to it.
        regist->QnLuaRsgistClass(c.name);
        for (const Method& m : c.methods)
            regist->QnLuaRegistMethod(m.table, m.name, m.function);
    }
    // The main layer exists from the registration on.
    QnMainBoard();
    regist->QnLuaRegistMakeAll(kGlobals);
    return 1;
}
