#pragma once
// The scripts' text measurement in the "string" table: widths from the font cache, in
// design units, without rendering.
struct lua_State;

// ttf_font_detail(text, font, size) -> width, height, {width of each character}.
int qn_lua_string_ttf_font_detail(lua_State* L);
// ttf_font_contain(text, font, size, maxWidth) -> how many leading characters fit.
int qn_lua_string_ttf_font_contain(lua_State* L);
