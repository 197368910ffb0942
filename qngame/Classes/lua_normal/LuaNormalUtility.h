#pragma once
// The script functions of the utility API, one group per source file. Methods take
// their object as the first argument; missing numbers read as 0.
struct lua_State;

// "math" additions (QnScriptMath.cpp).
int qn_lua_math_round(lua_State* L);
int qn_lua_math_chord(lua_State* L);
int qn_lua_math_distance(lua_State* L);
int qn_lua_math_toint(lua_State* L);
int qn_lua_math_unit(lua_State* L);
int qn_lua_math_bitcheck(lua_State* L);
int qn_lua_math_digits(lua_State* L);
// "os" additions (QnScriptOs.cpp).
int qn_lua_os_milli(lua_State* L);
int qn_lua_os_micro(lua_State* L);
// Rectangle, point and size methods (QnScriptGeometryMethods.cpp).
int qn_lua_rect_getOrigin(lua_State* L);
int qn_lua_rect_getSize(lua_State* L);
int qn_lua_rect_scale(lua_State* L);
int qn_lua_rect_rectContainPointInArray(lua_State* L);
int qn_lua_point_getX(lua_State* L);
int qn_lua_point_getY(lua_State* L);
int qn_lua_size_getWidth(lua_State* L);
int qn_lua_size_getHeight(lua_State* L);
// Node setters (QnScriptNodeMethods.cpp).
int qn_lua_node_setAnchorPointInArray(lua_State* L);
int qn_lua_node_setContentSizeInArray(lua_State* L);
// Sprite setter and slicing (QnScriptSpriteMethods.cpp).
int qn_lua_sprite_setTextureRectInArray(lua_State* L);
int qn_lua_sprite_cut9Grid(lua_State* L);
int qn_lua_sprite_cut3VGrid(lua_State* L);
int qn_lua_sprite_cut3HGrid(lua_State* L);
int qn_lua_sprite_cut2LGrid(lua_State* L);
int qn_lua_sprite_cut2DGrid(lua_State* L);
int qn_lua_sprite_cutTile9Grid(lua_State* L);
int qn_lua_sprite_cutTile1Grid(lua_State* L);
// Sprite-frame methods (QnScriptFrameMethods.cpp).
int qn_lua_frame_getRectInArray(lua_State* L);
int qn_lua_frame_createWithTextureAndRectInArray(lua_State* L);
int qn_lua_frame_getDisplayRect(lua_State* L);
int qn_lua_frame_mergeRect(lua_State* L);
int qn_lua_frame_mergeRectInArray(lua_State* L);
int qn_lua_frame_getOriginalSizeInArray(lua_State* L);
int qn_lua_frame_copy(lua_State* L);
// "QnEditLabel" (QnScriptEditLabel.cpp).
int qn_lua_editlabel_create(lua_State* L);
// "QnPeriod" (QnScriptPeriod.cpp).
int qn_lua_period_create(lua_State* L);
int qn_lua_period_display(lua_State* L);
int qn_lua_period_update(lua_State* L);
int qn_lua_period_displayUpdate(lua_State* L);
int qn_lua_period_checkExceed(lua_State* L);
// The two work-thread classes (QnScriptWorkThreads.cpp).
int qn_lua_animate_create(lua_State* L);
int qn_lua_animate_doAnimates(lua_State* L);
int qn_lua_require_create(lua_State* L);
int qn_lua_require_doRequires(lua_State* L);
int qn_lua_animate_gc(lua_State* L);
int qn_lua_require_gc(lua_State* L);
// Globals (QnScriptGlobals.cpp).
int qn_lua_QnAddRunControl(lua_State* L);
int qn_lua_QnGetMainBoard(lua_State* L);
int qn_lua_QnSetKeyboardAdapterRect(lua_State* L);
int qn_lua_qnRegistGlobalEvent(lua_State* L);
