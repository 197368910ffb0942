/*
 * Converts between JSON descriptions and the in-memory content of map and object files, in both
 * directions. describedKind tells which reader fits a description, mapFromDescription or
 * objFromDescription; describeMap and describeObj write the same keys back. Sizes, resources,
 * cells and wall rows go through paired helpers, so a key changed in a reader must change in its
 * writer too. The absence of walls, of a layer or of object cells is kept as a flag, so that it
 * survives a round trip. Values of the wrong form end reading with a DescriptionError.
 */
#include "MapDescription.h"

#include <algorithm>

namespace mapbuild {
namespace {

// The typed readers below go through here, so a value that is not an object gives the same error
// as a missing key. The result refers into v and must not outlive it.
const Json::Value& member(const Json::Value& v, const char* key) {
    if (!v.isObject() || !v.isMember(key))
        throw DescriptionError(std::string("missing \"") + key + "\"");
    return v[key];
}

int integer(const Json::Value& v, const char* key) {
    const Json::Value& m = member(v, key);
    // isInt also refuses numbers outside the int range, so asInt cannot fail.
    if (!m.isInt())
        throw DescriptionError(std::string("\"") + key + "\" must be an integer");
    return m.asInt();
}

// Only absence gives the fallback; a member of the wrong type still throws.
int integerOr(const Json::Value& v, const char* key, int fallback) {
    return v.isMember(key) ? integer(v, key) : fallback;
}

const Json::Value& array(const Json::Value& v, const char* key) {
    const Json::Value& m = member(v, key);
    if (!m.isArray())
        throw DescriptionError(std::string("\"") + key + "\" must be an array");
    return m;
}

std::string text(const Json::Value& v, const char* key) {
    const Json::Value& m = member(v, key);
    if (!m.isString())
        throw DescriptionError(std::string("\"") + key + "\" must be a string");
    return m.asString();
}

// Serves grids, walls and tiles, whose width and height keys differ and are therefore passed in.
// Negative sizes must stop here: wall rows and columns are later converted to unsigned types,
// where -1 would become a huge count.
void readSize(const Json::Value& v, int32_t& columns, int32_t& rows, int32_t& width,
              int32_t& height, const char* widthKey, const char* heightKey) {
    columns = integer(v, "columns");
    rows = integer(v, "rows");
    width = integer(v, widthKey);
    height = integer(v, heightKey);
    if (columns < 0 || rows < 0 || width < 0 || height < 0)
        throw DescriptionError("negative size");
}

QuarnResource readResource(const Json::Value& v) {
    QuarnResource res;
    res.id = integer(v, "id");
    res.path = text(v, "path");
    return res;
}

// withResource is true for map layers, whose cells each name a resource, and false for objects,
// which have one resource for all cells.
std::vector<QuarnCell> readCells(const Json::Value& list, bool withResource) {
    std::vector<QuarnCell> cells;
    for (const Json::Value& v : list) {
        QuarnCell cell;
        cell.col = integer(v, "col");
        cell.row = integer(v, "row");
        if (withResource)
            cell.resId = integer(v, "res");
        // The presence of "frames" alone makes a cell animated. It then needs "delay", and "x" and
        // "y" are not read.
        cell.animated = v.isMember("frames");
        if (cell.animated) {
            cell.delay = integer(v, "delay");
            for (const Json::Value& frame : array(v, "frames")) {
                // The tests run left to right, so the elements are looked at only once the frame
                // is known to be an array of two.
                if (!frame.isArray() || frame.size() != 2 || !frame[0].isInt() || !frame[1].isInt())
                    throw DescriptionError("a frame is [x, y]");
                cell.frames.emplace_back(frame[0].asInt(), frame[1].asInt());
            }
        } else {
            cell.x = integer(v, "x");
            cell.y = integer(v, "y");
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

// A wall row is a string of hex digits (one cell each) or an array of byte values.
void readWallRow(const Json::Value& row, int columns, std::vector<unsigned char>& out) {
    // out already holds the earlier rows, so this row's length is counted from here.
    const size_t before = out.size();
    if (row.isString()) {
        for (char c : row.asString()) {
            // '7' gives 7 and 'c' gives 12. A digit reaches only 15, so a row with a larger cell
            // has to use the array form.
            int value = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (value < 0)
                throw DescriptionError("a wall row string holds hex digits only");
            out.push_back(static_cast<unsigned char>(value));
        }
    } else if (row.isArray()) {
        for (const Json::Value& v : row) {
            if (!v.isInt() || v.asInt() < 0 || v.asInt() > 255)
                throw DescriptionError("a wall cell is a byte value");
            out.push_back(static_cast<unsigned char>(v.asInt()));
        }
    } else {
        throw DescriptionError("a wall row is a string or an array");
    }
    // Full rows keep the walls a row-major table, with a cell at row * columns + column;
    // wallRowsValue cuts it up again on that basis.
    if (out.size() - before != static_cast<size_t>(columns))
        throw DescriptionError("a wall row must have one cell per wall column");
}

// Reads the fields that grid and tiled maps share. Type, step costs and "unused" may be missing:
// the type then becomes 0, and the other two keep the values h came with.
void readHeader(const Json::Value& d, QuarnMapInfo& h) {
    h.mapType = integerOr(d, "type", 0);
    h.realWidth = integer(d, "realWidth");
    h.realHeight = integer(d, "realHeight");
    const Json::Value& edges = member(d, "edges");
    h.edgeUp = integer(edges, "up");
    h.edgeDown = integer(edges, "down");
    h.edgeLeft = integer(edges, "left");
    h.edgeRight = integer(edges, "right");
    if (d.isMember("stepCosts")) {
        const Json::Value& costs = array(d, "stepCosts");
        // All eight costs or none, as a shorter list would not say which ones it leaves out.
        if (costs.size() != 8)
            throw DescriptionError("\"stepCosts\" has eight values");
        for (Json::ArrayIndex i = 0; i < 8; ++i) {
            if (!costs[i].isInt())
                throw DescriptionError("a step cost is an integer");
            h.stepCosts[i] = costs[i].asInt();
        }
    }
    if (d.isMember("unused")) {
        const Json::Value& unused = array(d, "unused");
        if (unused.size() != 2 || !unused[0].isInt() || !unused[1].isInt())
            throw DescriptionError("\"unused\" is two integers");
        // Carried through unchanged, so that describeMap can write the same two numbers back.
        h.unused4 = unused[0].asInt();
        h.unused8 = unused[1].asInt();
    }
}

// The counterpart of readCells: it writes either "delay" and "frames" or "x" and "y", which is how
// the reader tells the two forms apart.
Json::Value cellsValue(const std::vector<QuarnCell>& cells, bool withResource) {
    // Made an array from the start, because a default Json::Value is null. An empty list would
    // then be written as null, which array() refuses on reading.
    Json::Value list(Json::arrayValue);
    for (const QuarnCell& cell : cells) {
        Json::Value v;
        v["col"] = cell.col;
        v["row"] = cell.row;
        if (withResource)
            v["res"] = cell.resId;
        if (cell.animated) {
            v["delay"] = cell.delay;
            Json::Value frames(Json::arrayValue);
            for (const auto& frame : cell.frames) {
                Json::Value pair(Json::arrayValue);
                pair.append(frame.first);
                pair.append(frame.second);
                frames.append(pair);
            }
            v["frames"] = frames;
        } else {
            v["x"] = cell.x;
            v["y"] = cell.y;
        }
        list.append(v);
    }
    return list;
}

Json::Value sizeValue(int columns, int rows, int width, int height, const char* widthKey,
                      const char* heightKey) {
    Json::Value v;
    v["columns"] = columns;
    v["rows"] = rows;
    v[widthKey] = width;
    v[heightKey] = height;
    return v;
}

Json::Value resourceValue(const QuarnResource& res) {
    Json::Value v;
    v["id"] = res.id;
    v["path"] = res.path;
    return v;
}

Json::Value wallRowsValue(const std::vector<unsigned char>& walls, int columns) {
    // The choice is made for the whole table: a single cell of 16 or more turns every row into an
    // array. With four columns, the cells 0, 1, 10, 15 become "01af".
    const bool hex =
        std::all_of(walls.begin(), walls.end(), [](unsigned char w) { return w < 16; });
    Json::Value rows(Json::arrayValue);
    // With zero columns start would never advance, so that case yields no rows. The inner loops
    // read a full row each time, so walls must hold whole rows.
    for (size_t start = 0; columns > 0 && start < walls.size(); start += columns) {
        if (hex) {
            std::string row;
            for (int c = 0; c < columns; ++c)
                row += "0123456789abcdef"[walls[start + c]];
            rows.append(row);
        } else {
            Json::Value row(Json::arrayValue);
            for (int c = 0; c < columns; ++c)
                row.append(walls[start + c]);
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

// Both map kinds give FileKind::Map; mapFromDescription looks at "kind" again to tell them apart.
FileKind describedKind(const Json::Value& description) {
    const std::string kind = text(description, "kind");
    if (kind == "grid" || kind == "tiled")
        return FileKind::Map;
    if (kind == "object")
        return FileKind::Object;
    throw DescriptionError("\"kind\" is \"grid\", \"tiled\" or \"object\"");
}

QuarnMapContent mapFromDescription(const Json::Value& d) {
    QuarnMapContent content;
    QuarnMapInfo& h = content.info;
    readHeader(d, h);
    // Every kind but "tiled" is read as a grid here. Unknown kinds are refused by describedKind,
    // which callers need to ask first.
    h.tiled = text(d, "kind") == "tiled";
    if (h.tiled) {
        const Json::Value& tiles = member(d, "tiles");
        readSize(tiles, h.tileColumns, h.tileRows, h.tileWidth, h.tileHeight, "width", "height");
        for (const Json::Value& path : array(tiles, "paths")) {
            if (!path.isString())
                throw DescriptionError("a tile path is a string");
            content.tilePaths.push_back(path.asString());
        }
        // A tiled map is complete at this point; grid, walls, resources and layers are neither
        // required nor read.
        return content;
    }
    readSize(member(d, "grid"), h.gridColumns, h.gridRows, h.cellWidth, h.cellHeight, "cellWidth",
             "cellHeight");
    // Keeps a map without walls distinct from one whose walls are all zero.
    h.noWallSection = !d.isMember("walls");
    if (!h.noWallSection) {
        const Json::Value& walls = member(d, "walls");
        readSize(walls, h.wallColumns, h.wallRows, h.wallCellWidth, h.wallCellHeight, "cellWidth",
                 "cellHeight");
        if (walls.isMember("cells")) {
            const Json::Value& rows = array(walls, "cells");
            if (rows.size() != static_cast<Json::ArrayIndex>(h.wallRows))
                throw DescriptionError("wall \"cells\" must have one row per wall row");
            for (const Json::Value& row : rows)
                readWallRow(row, h.wallColumns, content.walls);
        } else {
            // Walls with a size but no "cells" become all zero: 4 columns by 3 rows give 12 cells.
            // The cast makes the product a size_t, so it does not overflow a 32-bit integer.
            content.walls.assign(static_cast<size_t>(h.wallColumns) * h.wallRows, 0);
        }
    }
    if (d.isMember("resources"))
        for (const Json::Value& res : array(d, "resources"))
            content.resources.push_back(readResource(res));
    if (d.isMember("layers")) {
        for (const Json::Value& layer : array(d, "layers")) {
            const int index = integer(layer, "layer");
            // Must come before the index is used on the fixed set of layers.
            if (index < 0 || index >= kQuarnMapLayerCount)
                throw DescriptionError("\"layer\" is 0 to 11");
            QuarnMapLayerCells& cells = content.layers[index];
            if (cells.present)
                throw DescriptionError("layer " + std::to_string(index) + " given twice");
            // Set even when "cells" is empty, so that an empty layer differs from an absent one.
            // It also marks the index as taken for the duplicate test above.
            cells.present = true;
            cells.cells = readCells(array(layer, "cells"), true);
        }
    }
    return content;
}

QuarnObjContent objFromDescription(const Json::Value& d) {
    QuarnObjContent content;
    content.mapType = integerOr(d, "type", 0);
    // A missing "single" means false. asBool converts numbers as well, so 1 counts as true, unlike
    // the strict type tests used for other members.
    content.singlePicture = d.isMember("single") && member(d, "single").asBool();
    readSize(member(d, "grid"), content.gridColumns, content.gridRows, content.cellWidth,
             content.cellHeight, "cellWidth", "cellHeight");
    content.resource = readResource(member(d, "resource"));
    // An empty "cells" array still counts as present.
    content.present = d.isMember("cells");
    if (content.present)
        content.cells = readCells(array(d, "cells"), false);
    return content;
}

// Writes "type", "stepCosts" and "unused" even though the reader can do without them, so the
// description spells out the values in use.
Json::Value describeMap(const QuarnMapContent& content) {
    const QuarnMapInfo& h = content.info;
    Json::Value d;
    d["kind"] = h.tiled ? "tiled" : "grid";
    d["type"] = h.mapType;
    d["realWidth"] = h.realWidth;
    d["realHeight"] = h.realHeight;
    // operator[] creates "edges" as an object on first use; in the same way append below turns a
    // new member into an array.
    d["edges"]["up"] = h.edgeUp;
    d["edges"]["down"] = h.edgeDown;
    d["edges"]["left"] = h.edgeLeft;
    d["edges"]["right"] = h.edgeRight;
    for (int32_t cost : h.stepCosts)
        d["stepCosts"].append(cost);
    d["unused"].append(h.unused4);
    d["unused"].append(h.unused8);
    if (h.tiled) {
        Json::Value& tiles = d["tiles"];
        // tiles refers into d, and this assignment replaces the whole member, so "paths" has to be
        // added after it. The same order applies to "cells" under "walls".
        tiles = sizeValue(h.tileColumns, h.tileRows, h.tileWidth, h.tileHeight, "width", "height");
        tiles["paths"] = Json::Value(Json::arrayValue);
        for (const std::string& path : content.tilePaths)
            tiles["paths"].append(path);
        return d;
    }
    d["grid"] =
        sizeValue(h.gridColumns, h.gridRows, h.cellWidth, h.cellHeight, "cellWidth", "cellHeight");
    if (!h.noWallSection) {
        Json::Value& walls = d["walls"];
        walls = sizeValue(h.wallColumns, h.wallRows, h.wallCellWidth, h.wallCellHeight, "cellWidth",
                          "cellHeight");
        walls["cells"] = wallRowsValue(content.walls, h.wallColumns);
    }
    d["resources"] = Json::Value(Json::arrayValue);
    for (const QuarnResource& res : content.resources)
        d["resources"].append(resourceValue(res));
    d["layers"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < kQuarnMapLayerCount; ++i) {
        // Writing an absent layer as an empty one would make it present when read back.
        if (!content.layers[i].present)
            continue;
        Json::Value layer;
        layer["layer"] = i;
        layer["cells"] = cellsValue(content.layers[i].cells, true);
        d["layers"].append(layer);
    }
    return d;
}

Json::Value describeObj(const QuarnObjContent& content) {
    Json::Value d;
    d["kind"] = "object";
    d["type"] = content.mapType;
    d["single"] = content.singlePicture;
    d["grid"] = sizeValue(content.gridColumns, content.gridRows, content.cellWidth,
                          content.cellHeight, "cellWidth", "cellHeight");
    d["resource"] = resourceValue(content.resource);
    // Left out when absent, since objFromDescription takes the key's presence as the flag.
    if (content.present)
        d["cells"] = cellsValue(content.cells, false);
    return d;
}

} // namespace mapbuild
