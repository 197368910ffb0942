// Map and object files: the builder's output read back, and damaged files refused.
#include "MapDescription.h"
#include "MapWriter.h"

#include "map/QuarnMapFile.h"
#include "map/QuarnObjFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The other tests index into this text, so its order matters: cell 1 of layer 0 is the animated
// one and resource 1 has the backslash. The wall grid has its own cell size but covers the same
// area, 4 x 24 = 3 x 32 = 96 across.
const char* kGridMap = R"({
 "kind": "grid", "type": 0, "realWidth": 96, "realHeight": 64,
 "edges": {"up": 64, "down": 0, "left": 0, "right": 96},
 "stepCosts": [10, 14, 10, 14, 10, 14, 10, 14], "unused": [7, 9],
 "grid": {"columns": 3, "rows": 2, "cellWidth": 32, "cellHeight": 32},
 "walls": {"columns": 4, "rows": 2, "cellWidth": 24, "cellHeight": 32,
           "cells": ["0100", "00f1"]},
 "resources": [{"id": 3, "path": "map/ground.png"}, {"id": 8, "path": "map\\water.png"}],
 "layers": [
  {"layer": 0, "cells": [{"col": 0, "row": 0, "res": 3, "x": 1, "y": 2},
                         {"col": 2, "row": 1, "res": 8, "delay": 12,
                          "frames": [[0, 0], [1, 0], [2, 0]]}]},
  {"layer": 11, "cells": [{"col": 1, "row": 0, "res": 3, "x": -1, "y": 0}]}
 ]})";

// Leaves out the walls and step costs, which the builder must accept. The picture grid, 2 x 64 =
// 128 wide, is larger than the real width of 64, so the round trip must not depend on the two
// agreeing.
const char* kGridMapNoWalls = R"({
 "kind": "grid", "type": 1, "realWidth": 64, "realHeight": 32,
 "edges": {"up": 32, "down": 0, "left": 0, "right": 64},
 "grid": {"columns": 2, "rows": 2, "cellWidth": 64, "cellHeight": 32},
 "resources": [{"id": 1, "path": "a.png"}],
 "layers": [{"layer": 5, "cells": [{"col": 1, "row": 1, "res": 1, "x": 0, "y": 0}]}]})";

// A map of whole pictures in place of cells, 2 x 512 = 1024 wide. The empty second path stands for
// a place without a tile and must survive the round trip as an empty string.
const char* kTiledMap = R"({
 "kind": "tiled", "type": 0, "realWidth": 1024, "realHeight": 512,
 "edges": {"up": 512, "down": 0, "left": 0, "right": 1024},
 "tiles": {"columns": 2, "rows": 1, "width": 512, "height": 512,
           "paths": ["back/0_0.png", ""]}})";

// Object files hold wider numbers than map files: the delay of 70000 and the texture cell 100000
// both have to read back unchanged, while in a map a delay of 256 is already refused.
const char* kObject = R"({
 "kind": "object", "type": 1, "single": false,
 "grid": {"columns": 2, "rows": 1, "cellWidth": 40, "cellHeight": 30},
 "resource": {"id": 21, "path": "obj/tree.png"},
 "cells": [{"col": 0, "row": 0, "x": -1, "y": 0},
           {"col": 1, "row": 0, "delay": 70000, "frames": [[3, 4], [100000, -5]]}]})";

// Malformed text is reported with the parser's message but does not end the test, since an ASSERT
// cannot be used in a function that returns a value.
Json::Value parse(const char* text) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text, text + strlen(text), &v, &errors)) << errors;
    return v;
}

// Grid and tiled descriptions share one file format, so both count as maps here. build and
// readBack must agree on this answer, or a file would go to the wrong reader.
bool isMap(const Json::Value& d) {
    return mapbuild::describedKind(d) == mapbuild::FileKind::Map;
}

// Works in two stages, description to content and content to bytes. A DescriptionError from either
// stage passes through to the caller, which the refusal tests rely on.
std::vector<unsigned char> build(const Json::Value& d) {
    return isMap(d) ? mapbuild::writeMapFile(mapbuild::mapFromDescription(d))
                    : mapbuild::writeObjFile(mapbuild::objFromDescription(d));
}

// Reads a file of the description's kind; on success describes what was read.
bool readBack(bool map, const std::vector<unsigned char>& bytes, Json::Value* out = nullptr) {
    if (map) {
        QuarnMapContent content;
        if (!readQuarnMapFile(bytes.data(), bytes.size(), content))
            return false;
        // The output is written only after a successful read, so a refused file leaves the
        // caller's value untouched. The truncation test passes no output and looks at the result
        // alone.
        if (out)
            *out = mapbuild::describeMap(content);
    } else {
        QuarnObjContent content;
        if (!readQuarnObjFile(bytes.data(), bytes.size(), content))
            return false;
        if (out)
            *out = mapbuild::describeObj(content);
    }
    return true;
}

// Writes the value lowest byte first, so 512 becomes 00 02 00 00. Going through an unsigned type
// gives a negative value its two's complement bytes: -1 becomes four ff bytes. All four bytes from
// the offset must already exist.
void putI32(std::vector<unsigned char>& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// The inverse of putI32. The bytes are gathered in an unsigned value because the last shift can
// reach the top bit, which then becomes the sign in the cast.
int32_t getI32(const std::vector<unsigned char>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The round trip and truncation tests run over this list, so a fixture added here gets both.
const char* const kFixtures[] = {kGridMap, kGridMapNoWalls, kTiledMap, kObject};

} // namespace

TEST(MapFile, BuiltFilesReadBackAsDescribed) {
    for (const char* fixture : kFixtures) {
        const Json::Value d = parse(fixture);
        Json::Value back;
        ASSERT_TRUE(readBack(isMap(d), build(d), &back)) << fixture;
        // Both sides are compared in the form the describe functions give, not with the fixture
        // text itself, so keys that a fixture leaves out, such as the step costs, do not count as
        // differences.
        const Json::Value expected = isMap(d)
                                         ? mapbuild::describeMap(mapbuild::mapFromDescription(d))
                                         : mapbuild::describeObj(mapbuild::objFromDescription(d));
        EXPECT_EQ(back, expected) << fixture;
    }
}

// Checks raw offsets without the reader, because a builder and a reader that shared the same wrong
// layout would still pass the round trip.
TEST(MapFile, GridMapFieldsLandWhereTheLayoutPutsThem) {
    const std::vector<unsigned char> bytes = build(parse(kGridMap));
    // The length field counts the whole file, its own four bytes included.
    EXPECT_EQ(getI32(bytes, 0), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(getI32(bytes, 4), 7);
    EXPECT_EQ(getI32(bytes, 16), 64); // real height before real width
    EXPECT_EQ(getI32(bytes, 20), 96);
    // The step costs alternate between 10 and 14, so a table shifted by one entry would show 10
    // here.
    EXPECT_EQ(getI32(bytes, 36), 14);
    EXPECT_EQ(getI32(bytes, 64), 64);
    EXPECT_EQ(getI32(bytes, 80), 3); // columns, cell width, rows, cell height
    EXPECT_EQ(getI32(bytes, 88), 2);
    EXPECT_EQ(getI32(bytes, 96), 4);  // wall columns
    EXPECT_EQ(getI32(bytes, 120), 2); // resource count

    QuarnMapContent content;
    ASSERT_TRUE(readQuarnMapFile(bytes.data(), bytes.size(), content));
    const QuarnCell& animated = content.layers[0].cells[1];
    EXPECT_EQ(animated.resId, 8);
    EXPECT_EQ(animated.delay, 12);
    EXPECT_EQ(animated.frames.size(), 3u);
    EXPECT_EQ(content.resources[1].path, "map\\water.png"); // resource paths are kept as they are
    // Each hex digit of the description is one wall cell, row after row: "00f1" gives 0, 0, 15, 1.
    EXPECT_EQ(content.walls, (std::vector<unsigned char>{0, 1, 0, 0, 0, 0, 15, 1}));
    // Layers are indexed by their number, so layer 1, which the description does not mention,
    // still has an entry, marked as not present.
    EXPECT_FALSE(content.layers[1].present);
}

TEST(MapFile, TilePathsHaveSlashesAndEmptyMeansNoTile) {
    Json::Value d = parse(kTiledMap);
    // The literal holds a single backslash. Tile paths come back with forward slashes, unlike
    // resource paths, and the test covers builder and reader together without telling which of
    // them converts.
    d["tiles"]["paths"][0] = "back\\0_0.png";
    QuarnMapContent content;
    const std::vector<unsigned char> bytes = build(d);
    ASSERT_TRUE(readQuarnMapFile(bytes.data(), bytes.size(), content));
    EXPECT_EQ(content.tilePaths, (std::vector<std::string>{"back/0_0.png", ""}));
}

// Every prefix fails, with the length field left as it was and with it made to match the
// prefix (which takes the reader past the first check into the sections).
TEST(MapFile, EveryTruncationIsRefused) {
    for (const char* fixture : kFixtures) {
        const Json::Value d = parse(fixture);
        const std::vector<unsigned char> whole = build(d);
        for (size_t n = 0; n < whole.size(); ++n) {
            // At n = 0 the vector is empty and its data pointer may be null, so the reader has to
            // refuse a size of zero without reading from it.
            std::vector<unsigned char> cut(whole.begin(), whole.begin() + n);
            EXPECT_FALSE(readBack(isMap(d), cut)) << n;
            // Below four bytes there is no complete length field, and putI32 would write past the
            // end of the vector.
            if (n >= 4) {
                putI32(cut, 0, static_cast<int32_t>(n));
                EXPECT_FALSE(readBack(isMap(d), cut)) << fixture << " cut at " << n;
            }
        }
    }
}

TEST(MapFile, DamagedFieldsAreRefused) {
    const std::vector<unsigned char> grid = build(parse(kGridMap));
    const int32_t size = static_cast<int32_t>(grid.size());
    // The grid section is found through its offset field at 112. The damage cases use the
    // neighbouring fields too: wall offset at 116, resource count at 120 and resource offset at
    // 124.
    const int32_t gridOffset = getI32(grid, 112);
    // First cell of layer 0: after the skipped int32 and the layer's present byte.
    const size_t firstCell = static_cast<size_t>(gridOffset) + 5;
    // Each case changes as little as it can, so that its own check has to catch it. Three wall
    // columns give 3 x 2 = 6 cells against the 8 written, and a resource's path length lies 4
    // bytes into its entry, after the id.
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"length one short", [&](auto& b) { putI32(b, 0, size - 1); }},
        {"length one long", [&](auto& b) { putI32(b, 0, size + 1); }},
        {"grid offset at the end", [&](auto& b) { putI32(b, 112, size); }},
        {"grid offset negative", [&](auto& b) { putI32(b, 112, -4); }},
        {"wall offset past the end", [&](auto& b) { putI32(b, 116, size + 100); }},
        {"resource offset past the end", [&](auto& b) { putI32(b, 124, size); }},
        {"resource count huge", [&](auto& b) { putI32(b, 120, 0x7fffffff); }},
        {"resource count negative", [&](auto& b) { putI32(b, 120, -1); }},
        {"grid columns huge", [&](auto& b) { putI32(b, 80, 0x40000000); }},
        {"grid rows negative", [&](auto& b) { putI32(b, 88, -2); }},
        {"wall grid huge",
         [&](auto& b) {
             // Columns and rows are raised together: 0x10000 x 0x10000 is 2^32, which wraps to 0
             // in 32 bits, so a size check done in 32-bit arithmetic would let this grid through.
             putI32(b, 96, 0x10000);
             putI32(b, 104, 0x10000);
         }},
        {"wall grid smaller than its section", [&](auto& b) { putI32(b, 96, 3); }},
        {"resource path longer than 511",
         [&](auto& b) { putI32(b, static_cast<size_t>(getI32(b, 124)) + 4, 512); }},
        {"unknown cell kind", [&](auto& b) { b[firstCell] = 2; }},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so damage does not add up from one case to the
        // next.
        std::vector<unsigned char> bytes = grid;
        c.damage(bytes);
        QuarnMapContent content;
        EXPECT_FALSE(readQuarnMapFile(bytes.data(), bytes.size(), content)) << c.what;
    }

    const std::vector<unsigned char> obj = build(parse(kObject));
    const int32_t objSize = static_cast<int32_t>(obj.size());
    // The animated cell's frame count: grid offset + 4 + 1, first cell 1 + 1 + 8 bytes,
    // then kind, animated flag and delay.
    const size_t frameCount = static_cast<size_t>(getI32(obj, 36)) + 5 + 10 + 6;
    struct ObjCase {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    } objCases[] = {
        {"grid offset past the end", [&](auto& b) { putI32(b, 36, objSize); }},
        {"resource offset negative", [&](auto& b) { putI32(b, 40, -1); }},
        {"columns huge", [&](auto& b) { putI32(b, 20, 0x7fffffff); }},
        {"frame count huge", [&](auto& b) { putI32(b, frameCount, 0x20000000); }},
        {"frame count negative", [&](auto& b) { putI32(b, frameCount, -1); }},
    };
    // Confirms the computed offset before any damage is done: the animated cell has two frames, so
    // 2 must stand here. If the layout moved, the frame count cases would otherwise damage some
    // other field and prove nothing.
    ASSERT_EQ(getI32(obj, frameCount), 2);
    for (const ObjCase& c : objCases) {
        std::vector<unsigned char> bytes = obj;
        c.damage(bytes);
        QuarnObjContent content;
        EXPECT_FALSE(readQuarnObjFile(bytes.data(), bytes.size(), content)) << c.what;
    }
}

TEST(MapFile, PathsUpTo511BytesOnly) {
    Json::Value d = parse(kTiledMap);
    // The number of paths has to match columns x rows, so the grid shrinks to 1 x 1 along with the
    // list.
    d["tiles"]["columns"] = 1;
    d["tiles"]["paths"] = Json::Value(Json::arrayValue);
    d["tiles"]["paths"].append(std::string(511, 'p'));
    std::vector<unsigned char> bytes = build(d);
    ASSERT_TRUE(readBack(true, bytes));
    // The single tile path is the last thing in the file: make it one byte longer.
    putI32(bytes, bytes.size() - 511 - 4, 512);
    // The path's length, its bytes and the file's length are all made to agree, which leaves the
    // limit of 511 as the only reason to refuse the file.
    bytes.push_back('p');
    putI32(bytes, 0, static_cast<int32_t>(bytes.size()));
    EXPECT_FALSE(readBack(true, bytes));

    d["tiles"]["paths"][0] = std::string(512, 'p');
    EXPECT_THROW(build(d), mapbuild::DescriptionError);
}

// Each change breaks one limit of the grid fixture: columns run from 0 to 2, layers from 0 to 11,
// a delay ends at 255, a signed 16-bit texture cell at 32767, and a wall row needs four digits.
TEST(MapFile, BuilderRefusesWhatTheLayoutCannotHold) {
    struct Case {
        const char* what;
        std::function<void(Json::Value&)> change;
    } cases[] = {
        {"cell outside the grid", [](Json::Value& d) { d["layers"][0]["cells"][0]["col"] = 3; }},
        {"cell given twice",
         [](Json::Value& d) {
             // Moves the second cell onto column 0, row 0, which the first cell of the layer
             // already holds.
             d["layers"][0]["cells"][1]["col"] = 0;
             d["layers"][0]["cells"][1]["row"] = 0;
         }},
        {"texture cell beyond 16 bits",
         [](Json::Value& d) { d["layers"][0]["cells"][0]["x"] = 40000; }},
        {"delay beyond a byte", [](Json::Value& d) { d["layers"][0]["cells"][1]["delay"] = 256; }},
        {"layer 12", [](Json::Value& d) { d["layers"][1]["layer"] = 12; }},
        {"short wall row", [](Json::Value& d) { d["walls"]["cells"][0] = "010"; }},
        {"missing edges", [](Json::Value& d) { d.removeMember("edges"); }},
        {"unknown kind", [](Json::Value& d) { d["kind"] = "hex"; }},
    };
    for (const Case& c : cases) {
        Json::Value d = parse(kGridMap);
        c.change(d);
        // Only a DescriptionError passes. Any other exception, for example one from the JSON
        // library over the missing edges, fails the case.
        EXPECT_THROW(build(d), mapbuild::DescriptionError) << c.what;
    }
}
