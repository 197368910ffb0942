/*
 * Turns a loaded animation back into the line-based description that the builder reads. dumpCspx
 * lets an SWFPlayer parse the bytes, then walks its definitions and its main timeline, appending
 * one line of text per item. Small helpers format numbers, matrices and tags, and sprites and the
 * main timeline share one routine. The words and the order of the numbers must follow the grammar
 * in CspxBuilder.h, because the output is meant to be valid input.
 */
#include "CspxBuilder.h"

#include "swf_support/SWFDefineEntries.h"
#include "swf_support/SWFPlayer.h"
#include "swf_support/SWFTagEntries.h"

#include <cmath>
#include <cstdio>

namespace cspx {

namespace {

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// The order is a d b c, not a b c d, as in the grammar's clip and place lines. Both lines go
// through here, so a change affects both.
std::string matrix(const stage::SWFMatrix& m) {
    return number(m.a) + " " + number(m.d) + " " + number(m.b) + " " + number(m.c) + " " +
           number(m.tx) + " " + number(m.ty);
}

// Undoes the add / 128 scaling, so 0.5 gives 64. Rounding, not truncation, keeps a value just
// below a whole byte from dropping by one.
unsigned addByte(float v) {
    return static_cast<unsigned>(std::lround(v * 128));
}

// The casts pick the kind of entry. One that is neither a remove nor a place is written as "show",
// so a new tag type needs its own test before that return.
std::string tag(stage::SWFTagEntry* entry) {
    if (auto* remove = dynamic_cast<stage::SWFRemoveEntry*>(entry))
        return "remove " + std::to_string(remove->getDepth());
    auto* place = dynamic_cast<stage::SWFPlaceEntry*>(entry);
    if (!place)
        return "show";
    std::string line = "place " + std::to_string(place->getDepth());
    if (place->hasCharacter())
        line += " char " + std::to_string(place->getCharacterID());
    if (place->isMove())
        line += " move";
    const stage::SWFItemTransform& t = place->getTransform();
    if (place->hasMatrix())
        line += " matrix " + matrix(t.getMatrix());
    if (place->hasColor()) {
        const stage::Color4B& m = t.getMultiply();
        const stage::Color4F& a = t.getAdd();
        line += " color " + std::to_string(m.r) + " " + std::to_string(m.g) + " " +
                std::to_string(m.b) + " " + std::to_string(m.a) + " " +
                std::to_string(addByte(a.r)) + " " + std::to_string(addByte(a.g)) + " " +
                std::to_string(addByte(a.b)) + " 0";
    }
    if (place->hasName())
        line += " name " + place->getName();
    return line;
}

void timeline(const stage::SWFSpriteEntry& sprite, std::string& out) {
    for (stage::SWFTagEntry* entry : sprite.getTags())
        out += "  " + tag(entry) + "\n";
}

} // namespace

bool dumpCspx(const std::vector<uint8_t>& data, std::string& out, std::string& error) {
    // The player is handed back with release on both ways out. All text has to be taken from its
    // entries before that call.
    stage::SWFPlayer* player = new stage::SWFPlayer();
    std::string texture;
    // On failure out stays untouched and only error is set.
    if (!player->buildEntrys(data.data(), data.size(), texture)) {
        player->release();
        error = "not a well-formed cspx file";
        return false;
    }
    out = "cspx " + std::to_string(player->getStageWidth()) + " " +
          std::to_string(player->getStageHeight()) + " " + std::to_string(player->getFrameRate()) +
          " " + texture + "\n";
    for (const auto& entry : player->getDefines()) {
        const std::string id = std::to_string(entry.first);
        if (auto* bitmap = dynamic_cast<stage::SWFBitmapEntry*>(entry.second)) {
            const stage::Rect& r = bitmap->getRect();
            const stage::Point& o = bitmap->getOffset();
            out += "bitmap " + id + " " + number(r.origin.x) + " " + number(r.origin.y) + " " +
                   number(r.size.width) + " " + number(r.size.height) + " " + number(o.x) + " " +
                   number(o.y) + "\n";
        } else if (auto* shape = dynamic_cast<stage::SWFShapeEntry*>(entry.second)) {
            out += "shape " + id + "\n";
            for (const stage::BitmapClip& clip : shape->getClips())
                out += "  clip " + std::to_string(clip.bitmapID) + " " +
                       matrix(clip.transform.getMatrix()) + "\n";
        } else if (auto* sprite = dynamic_cast<stage::SWFSpriteEntry*>(entry.second)) {
            out += "sprite " + id + "\n";
            timeline(*sprite, out);
        }
    }
    // The header is itself a sprite entry, so the main timeline goes through the same routine as
    // the sprites. It has no id.
    out += "main\n";
    timeline(*player->getHeader(), out);
    player->release();
    return true;
}

} // namespace cspx
