// Members added to the bound sprite type: the array-style texture rectangle (plain
// numbers instead of a rectangle), and slicing: sprite:cut9Grid(frame, width, height)
// and the others return the table of the sprite's child sprites, indexed from 0.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptObjects.h"
#include "lua_normal/QnSpriteSlicing.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/script/ObjectRecords.h"

namespace {
using Cut = QnSlices (*)(const stage::Size& original, float width, float height);

template <Cut cut> int slice(lua_State* L) {
    auto* sprite = qnCheck<stage::Sprite>(L, 1, "Sprite");
    auto* frame = qnCheck<stage::SpriteFrame>(L, 2, "SpriteFrame");
    QnSlices slices = cut(frame->getOriginalSize(), qnNumber(L, 3), qnNumber(L, 4));
    std::vector<stage::Sprite*> children = qnApplySlices(sprite, frame, slices);
    lua_createtable(L, static_cast<int>(children.size()), 1);
    for (size_t i = 0; i < children.size(); ++i) {
        stage::pushRefObject(L, children[i], "Sprite");
        lua_rawseti(L, -2, static_cast<int>(i));
    }
    return 1;
}
} // namespace

int qn_lua_sprite_setTextureRectInArray(lua_State* L) {
    stage::Rect rect(qnNumber(L, 2), qnNumber(L, 3), qnNumber(L, 4), qnNumber(L, 5));
    qnCheck<stage::Sprite>(L, 1, "Sprite")->setTextureRect(rect);
    return 0;
}

int qn_lua_sprite_cut9Grid(lua_State* L) {
    return slice<qnCut9Grid>(L);
}
int qn_lua_sprite_cut3VGrid(lua_State* L) {
    return slice<qnCut3VGrid>(L);
}
int qn_lua_sprite_cut3HGrid(lua_State* L) {
    return slice<qnCut3HGrid>(L);
}
int qn_lua_sprite_cut2LGrid(lua_State* L) {
    return slice<qnCut2LGrid>(L);
}
int qn_lua_sprite_cut2DGrid(lua_State* L) {
    return slice<qnCut2DGrid>(L);
}
int qn_lua_sprite_cutTile9Grid(lua_State* L) {
    return slice<qnCutTile9Grid>(L);
}
int qn_lua_sprite_cutTile1Grid(lua_State* L) {
    return slice<qnCutTile1Grid>(L);
}
