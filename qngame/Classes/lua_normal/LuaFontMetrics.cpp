#include "lua_normal/LuaFontMetrics.h"

#include "label_nodes/FontCache.h"
#include "stage/base/SaturatedCast.h"
#include "stage/director/Director.h"
#include "stage/io/Utf8.h"

#include <lua.hpp>
#include <string>
#include <vector>

namespace {

struct Measured {
    stage::Size total;
    std::vector<float> widths;
};

// Text (argument 1, "" when absent), font (2) and size (3, below 2 taken as 10), measured
// at the director's scaled size and brought back to design units. An empty text is 0 wide
// and as high as the size.
Measured measure(lua_State* L) {
    size_t length = 0;
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &length) : "";
    const char* font = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    float size = static_cast<float>(lua_tonumber(L, 3));
    if (!(size >= 2))
        size = 10;
    std::u32string codes = stage::utf8ToUtf32(std::string(text, length));
    // The cache reads zero-terminated text: an embedded zero ends it.
    codes.resize(std::char_traits<char32_t>::length(codes.c_str()));
    Measured m;
    if (codes.empty()) {
        m.total = stage::Size(0, size);
        return m;
    }
    stage::Director* director = stage::Director::sharedDirector();
    std::vector<int> widths(codes.size() + 1, 0);
    const stage::Size total = stage::FontCache::sharedCache()->measureText(
        codes.c_str(), font, stage::saturatedInteger<int>(director->getScaledFontSize(size)),
        widths.data());
    m.total = director->getScaledContentSizeRev(total);
    for (size_t i = 0; i < codes.size(); ++i)
        m.widths.push_back(director->getScaledContentLenRev(static_cast<float>(widths[i])));
    return m;
}

} // namespace

int qn_lua_string_ttf_font_detail(lua_State* L) {
    const Measured m = measure(L);
    lua_pushnumber(L, m.total.width);
    lua_pushnumber(L, m.total.height);
    lua_createtable(L, static_cast<int>(m.widths.size()), 0);
    for (size_t i = 0; i < m.widths.size(); ++i) {
        lua_pushnumber(L, m.widths[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 3;
}

int qn_lua_string_ttf_font_contain(lua_State* L) {
    const Measured m = measure(L);
    const double maxWidth = lua_tonumber(L, 4);
    double sum = 0;
    int count = 0;
    for (float width : m.widths) {
        if (sum + width > maxWidth)
            break;
        sum += width;
        ++count;
    }
    lua_pushinteger(L, count);
    return 1;
}
