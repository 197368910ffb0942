/*
 * Gives scripts a set of small global functions that read their arguments from the Lua stack, act
 * on a node, the current map, the director, the debug state or the log files, and return the count
 * of values pushed. The skill rectangle, path points, rectangle size and load switch draw nothing
 * here; they are recorded in the one QnMapDebugState that qnMapDebugState() hands out. One list of
 * names serves both clearing and collecting the logs, so the two stay in step. A function becomes
 * reachable from scripts only through the table passed on at the end.
 */
#include "lua_normal/LuaNormalMapMisc.h"

#include "lua_normal/LuaNormalMap.h"
#include "lua_normal/LuaNormalMapArgs.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnScriptNumbers.h"

#include "bridges/QnGameDeviceInfo.h"
#include "map/QnMapDebugState.h"
#include "map/QuarnBackSprite.h"
#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"
#include "resverify/ResTips.h"

#include "stage/base/Color.h"
#include "stage/base/StateStore.h"
#include "stage/director/Director.h"
#include "stage/io/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace qnmaparg;
using stage::Node;
using stage::Point;

namespace {

// The order here is also the order in which the files follow each other in the error buffer.
const char* const kLogFiles[] = {"KWGAME.txt", "qn_log.txt", "qn_exception.txt",
                                 "qn_native_log.txt"};
// The part of each log file that the error buffer carries.
constexpr size_t kLogFileHead = 102400;

// No separator is inserted, so the writable path has to end with one.
std::string logFilePath(const char* name) {
    return stage::FileUtils::sharedFileUtils()->getWritablePath() + name;
}

// Takes the parent and a Rect; without either, nothing is created. The rectangle is set before the
// sprite joins the parent, so it is never attached without one.
int qn_lua_QnAddBackSprite(lua_State* L) {
    Node* parent = nodeArg(L, 1);
    auto* rect = static_cast<stage::Rect*>(qnToBound(L, 2, "Rect"));
    if (!parent || !rect)
        return 0;
    QuarnBackSprite* sprite = QuarnBackSprite::create();
    sprite->setRect(*rect);
    parent->addChild(sprite);
    return 0;
}

// Removal also needs a current map: once the map is gone the call leaves the node where it is.
int qn_lua_QnDeleteChild(lua_State* L) {
    Node* node = nodeArg(L, 1);
    if (node && QnGetQuarnMap())
        node->removeFromParentAndCleanup(true);
    return 0;
}

// Looks for the guide among the children of the map's top layer. The result is nil when there is
// no map, no top layer, no child with the tag, or a child that is not a Layer.
int qn_lua_QnGetGuideLayer(lua_State* L) {
    QuarnMap* map = QnGetQuarnMap();
    stage::Layer* top = map ? map->getTopLayer() : nullptr;
    return pushLayer(L,
                     top ? dynamic_cast<stage::Layer*>(top->getChildByTag(QN_MAP_GUIDE)) : nullptr);
}

int qn_lua_QnIsFileExist(lua_State* L) {
    const char* path = lua_tostring(L, 1);
    lua_pushboolean(L, path && QuarnMap::isFileExist(path));
    return 1;
}

// Arguments 1 and 2 form the first point, 3 and 4 the second; each call overwrites the previous
// pair.
int qn_lua_QnSkillRectTest(lua_State* L) {
    QnMapDebugState& debug = qnMapDebugState();
    debug.skillRect[0] = pointArg(L, 1);
    debug.skillRect[1] = pointArg(L, 3);
    return 0;
}

// "QnSetPathPoint" and "QnSetServerPathPoint": point, new-line flag.
template <bool server> int qn_lua_QnSetPathPoint(lua_State* L) {
    QnMapDebugState& debug = qnMapDebugState();
    auto* point = static_cast<Point*>(qnToBound(L, 1, "Point"));
    if (!debug.drawWalkPath || !point)
        return 0;
    // The flag may be a number or a boolean. In Lua the number 0 counts as true, so a numeric flag
    // is compared with zero instead: 0 means no new line, 1 means a new line.
    const bool newLine = lua_isnumber(L, 2) ? intArg(L, 2) != 0 : lua_toboolean(L, 2) != 0;
    if (server)
        debug.addServerPoint(*point, newLine);
    else
        debug.addClientPoint(*point, newLine);
    return 0;
}

// Both sizes must be positive; otherwise neither is stored and the previous pair stays, so width
// and height change together.
int qn_lua_QnSetDrawRectWidthHeight(lua_State* L) {
    const int w = intArg(L, 1), h = intArg(L, 2);
    if (w > 0 && h > 0) {
        qnMapDebugState().rectWidth = w;
        qnMapDebugState().rectHeight = h;
    }
    return 0;
}

// A toggle without an argument: a second call restores the earlier setting.
int qn_lua_QnSetDirectLoadRes(lua_State*) {
    qnMapDebugState().directLoadRes = !qnMapDebugState().directLoadRes;
    return 0;
}

// The result of each removal is ignored, so a file that does not exist does not stop the loop.
int qn_lua_QnCleanErrorBuffer(lua_State*) {
    for (const char* name : kLogFiles)
        std::remove(logFilePath(name).c_str());
    return 0;
}

// The head of the file appended to text; false when it does not open.
bool appendFileHead(const std::string& path, std::string& text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char chunk[8192];
    size_t left = kLogFileHead;
    while (left > 0) {
        // The last read is cut to what is left of the limit: 102400 bytes are twelve chunks of
        // 8192 and one of 4096. A shorter file ends the loop through a read of 0 bytes.
        const size_t n = std::fread(chunk, 1, std::min(left, sizeof chunk), f);
        if (n == 0)
            break;
        text.append(chunk, n);
        left -= n;
    }
    std::fclose(f);
    return true;
}

// Returns the byte count and the text, or 0 and nil when none of the files opens. An empty file
// that opens still counts, and then the header alone may come back.
int qn_lua_QnGetErrorBuffer(lua_State* L) {
    char header[512];
    snprintf(header, sizeof header, "\n[qngame log]\nversion:%s\nprovider:%s\nscript:%s\nUnid:%s\n",
             "1.0.0", "Version", "Lua", QnGameDeviceInfoName::QnGameDeviceInfo::QnGameGetUnid(0));
    std::string text = header;
    bool any = false;
    // The append stands left of the "||" so that it runs for every file; the other way round, the
    // loop would stop reading after the first success.
    for (const char* name : kLogFiles)
        any = appendFileHead(logFilePath(name), text) || any;
    if (!any) {
        lua_pushinteger(L, 0);
        lua_pushnil(L);
        return 2;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(text.size()));
    // Pushed with its length, because log bytes may include zeros that would end a C string early.
    lua_pushlstring(L, text.data(), text.size());
    return 2;
}

int qn_lua_QnGetTipsInfo(lua_State* L) {
    // Kept between calls so that the picker is told the previous choice; -1 stands for no tip so
    // far.
    static int last = -1;
    last = QnPickTip(static_cast<double>(lrand48()), last);
    // The tip text itself lives in a script global with this key; an undefined key yields nil.
    lua_getglobal(L, QnTipKey(last).c_str());
    return 1;
}

int qn_lua_QnIsForeground(lua_State* L) {
    lua_pushboolean(L, stage::Director::sharedDirector()->isForeground());
    return 1;
}

int qn_lua_QnSetNetDelay(lua_State* L) {
    stage::Director::sharedDirector()->setNetworkDelay(intArg(L, 1));
    return 0;
}

int qn_lua_QnGetNetDelay(lua_State* L) {
    lua_pushnumber(L, stage::Director::sharedDirector()->getNetworkDelay());
    return 1;
}

int qn_lua_QnOpenLog(lua_State*) {
    stage::StateStore::shared()->setBool("_STAGE_STATE_LOG_PRINT_", true);
    return 0;
}

// A number argument truncated to a byte.
unsigned char byteArg(lua_State* L, int index) {
    // The cast keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
    return static_cast<unsigned char>(qnTruncate32(lua_tonumber(L, index)));
}

// "Color3B" and "Color4B" make the bindings' colour values (their bytes r, g, b[, a] in
// this order), owned by the script, so that the engine's colour arguments take them.
int qn_lua_Color3B(lua_State* L) {
    tolua_pushusertype_and_takeownership(
        L, new stage::Color3B(byteArg(L, 1), byteArg(L, 2), byteArg(L, 3)), "Color3B");
    return 1;
}

int qn_lua_Color4B(lua_State* L) {
    tolua_pushusertype_and_takeownership(
        L, new stage::Color4B(byteArg(L, 1), byteArg(L, 2), byteArg(L, 3), byteArg(L, 4)),
        "Color4B");
    return 1;
}

// Bits are counted from 1, the lowest: for value 5 (binary 101), bits 1 and 3 give true and bit 2
// gives false. The range test comes before the shift because shifting a 32-bit value by a negative
// count or by 32 and more is undefined. The value is unsigned so that bit 32 can be tested like
// the others.
int qn_lua_QnBitMask(lua_State* L) {
    const uint32_t value = static_cast<uint32_t>(qnTruncate32(lua_tonumber(L, 1)));
    const int bit = intArg(L, 2);
    lua_pushboolean(L, bit >= 1 && bit <= 32 && (value >> (bit - 1) & 1u) != 0);
    return 1;
}

// The two path names share one template, told apart by its bool. There is no closing null entry,
// so the table does not suit luaL_register.
const luaL_Reg kMiscGlobals[] = {
    {"QnAddBackSprite", qn_lua_QnAddBackSprite},
    {"QnDeleteChild", qn_lua_QnDeleteChild},
    {"QnGetGuideLayer", qn_lua_QnGetGuideLayer},
    {"QnIsFileExist", qn_lua_QnIsFileExist},
    {"QnSkillRectTest", qn_lua_QnSkillRectTest},
    {"QnSetPathPoint", qn_lua_QnSetPathPoint<false>},
    {"QnSetServerPathPoint", qn_lua_QnSetPathPoint<true>},
    {"QnSetDrawRectWidthHeight", qn_lua_QnSetDrawRectWidthHeight},
    {"QnSetDirectLoadRes", qn_lua_QnSetDirectLoadRes},
    {"QnCleanErrorBuffer", qn_lua_QnCleanErrorBuffer},
    {"QnGetErrorBuffer", qn_lua_QnGetErrorBuffer},
    {"QnGetTipsInfo", qn_lua_QnGetTipsInfo},
    {"QnIsForeground", qn_lua_QnIsForeground},
    {"QnSetNetDelay", qn_lua_QnSetNetDelay},
    {"QnGetNetDelay", qn_lua_QnGetNetDelay},
    {"QnOpenLog", qn_lua_QnOpenLog},
    {"Color3B", qn_lua_Color3B},
    {"Color4B", qn_lua_Color4B},
    {"QnBitMask", qn_lua_QnBitMask},
};

} // namespace

void QnLuaRegistMapMisc(QnLuaRegist* regist) {
    regist->QnLuaRegistMakeAll(kMiscGlobals);
}
