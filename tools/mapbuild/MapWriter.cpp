/*
 * Turns parsed map and object contents into the bytes of their files. Both writers append to one
 * growing buffer, leave zeroed slots for offsets not known yet, and patch each slot once the
 * writing reaches the place it refers to. The total length, in the first four bytes, is filled
 * last, when the buffer is handed over. Cell grids of both formats go through one routine that
 * picks field widths by format. Contents that fail a check throw DescriptionError before any bytes
 * are returned.
 */
#include "MapWriter.h"

#include "MapDescription.h"

#include <map>
#include <utility>

namespace mapbuild {
namespace {

// The buffer starts at byte 0 of the file, so size() read just before a write is the file offset
// of what that write adds. Offsets and patches below rely on this.
class Bytes {
public:
    // Shifting an unsigned copy keeps negative values well defined. The low byte goes first: -2
    // becomes FE FF FF FF.
    void i32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            m_out.push_back(static_cast<unsigned char>(u >> shift));
    }
    // Takes an int so that a value too large for the field is still visible here and rejected
    // instead of being cut to 16 bits.
    void i16(int v) {
        if (v < INT16_MIN || v > INT16_MAX)
            throw DescriptionError("value " + std::to_string(v) + " does not fit 16 bits");
        const uint16_t u = static_cast<uint16_t>(v);
        m_out.push_back(static_cast<unsigned char>(u));
        m_out.push_back(static_cast<unsigned char>(u >> 8));
    }
    void u8(int v) {
        if (v < 0 || v > 255)
            throw DescriptionError("value " + std::to_string(v) + " does not fit a byte");
        m_out.push_back(static_cast<unsigned char>(v));
    }
    // Stores the byte count and then the characters, with no terminating zero.
    void path(const std::string& s) {
        if (s.size() > static_cast<size_t>(kQuarnMaxPathLength))
            throw DescriptionError("path longer than 511 bytes: " + s.substr(0, 40) + "...");
        i32(static_cast<int32_t>(s.size()));
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    void resource(const QuarnResource& res) {
        i32(res.id);
        path(res.path);
    }
    void four(int32_t a, int32_t b, int32_t c, int32_t d) {
        i32(a);
        i32(b);
        i32(c);
        i32(d);
    }
    int32_t size() const { return static_cast<int32_t>(m_out.size()); }
    // Overwrites bytes already written and does not grow the buffer, so at + 4 must not exceed
    // size().
    void patch(int32_t at, int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_out[static_cast<size_t>(at + i)] = static_cast<unsigned char>(u >> (8 * i));
    }
    // The length counts its own four bytes too. A writer must therefore begin with a 32-bit
    // placeholder, and the buffer is moved out, so this is the last call.
    std::vector<unsigned char> take() {
        patch(0, size());
        return std::move(m_out);
    }

private:
    std::vector<unsigned char> m_out;
};

// Writes rows x columns cell records; cells not listed are empty.
void writeCells(Bytes& out, const std::vector<QuarnCell>& cells, int columns, int rows,
                QuarnCellFormat format) {
    // Keyed by row and then column, matching the loops below. The pointers refer into cells, which
    // stays unchanged while they are used.
    std::map<std::pair<int, int>, const QuarnCell*> byPlace;
    for (const QuarnCell& cell : cells) {
        // The loops only look up places inside the grid, so without this check a cell outside it
        // would be dropped silently.
        if (cell.col < 0 || cell.col >= columns || cell.row < 0 || cell.row >= rows)
            throw DescriptionError("cell (" + std::to_string(cell.col) + ", " +
                                   std::to_string(cell.row) + ") outside the grid");
        if (!byPlace.emplace(std::make_pair(cell.row, cell.col), &cell).second)
            throw DescriptionError("cell (" + std::to_string(cell.col) + ", " +
                                   std::to_string(cell.row) + ") given twice");
    }
    // Object cells have 32-bit positions and delays and carry no resource id, since their file
    // holds one resource outside the cells. Map cells use 16-bit positions and ids and a one-byte
    // delay.
    const bool wide = format == QuarnCellFormat::Object;
    auto position = [&](int v) { wide ? out.i32(v) : out.i16(v); };
    // Row by row, with a single 0 byte for an empty place. A 2 x 2 map layer with one still cell
    // takes 3 bytes for the empty places and 1 + 2 + 1 + 2 + 2 = 8 for the cell.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            auto it = byPlace.find({row, col});
            if (it == byPlace.end()) {
                out.u8(0);
                continue;
            }
            const QuarnCell& cell = *it->second;
            out.u8(1);
            if (!wide)
                out.i16(cell.resId);
            out.u8(cell.animated ? 1 : 0);
            // With two frames a map cell takes 1 + 2 + 1 + 1 + 4 + 8 = 17 bytes, an object cell 1
            // + 1 + 4 + 4 + 16 = 26.
            if (cell.animated) {
                wide ? out.i32(cell.delay) : out.u8(cell.delay);
                out.i32(static_cast<int32_t>(cell.frames.size()));
                for (const auto& frame : cell.frames) {
                    position(frame.first);
                    position(frame.second);
                }
            } else {
                position(cell.x);
                position(cell.y);
            }
        }
    }
}

void writeHeader(Bytes& out, const QuarnMapInfo& h) {
    out.i32(0); // length, patched at the end
    out.i32(h.unused4);
    out.i32(h.unused8);
    out.i32(h.tiled ? 1 : 0);
    out.i32(h.realHeight);
    out.i32(h.realWidth);
    out.i32(h.mapType);
    out.i32(h.noWallSection ? 1 : 0);
    for (int32_t cost : h.stepCosts)
        out.i32(cost);
    out.four(h.edgeUp, h.edgeDown, h.edgeLeft, h.edgeRight);
}

} // namespace

std::vector<unsigned char> writeMapFile(const QuarnMapContent& content) {
    const QuarnMapInfo& h = content.info;
    Bytes out;
    writeHeader(out, h);
    if (h.tiled) {
        out.four(h.tileColumns, h.tileWidth, h.tileRows, h.tileHeight);
        // No path count is stored in the file; columns and rows alone imply it. 3 columns and 2
        // rows need exactly 6 paths.
        if (content.tilePaths.size() != static_cast<size_t>(h.tileColumns) * h.tileRows)
            throw DescriptionError("tile paths do not match columns x rows");
        for (const std::string& path : content.tilePaths)
            out.path(path);
        return out.take();
    }
    out.four(h.gridColumns, h.cellWidth, h.gridRows, h.cellHeight);
    if (!h.noWallSection)
        out.four(h.wallColumns, h.wallCellWidth, h.wallRows, h.wallCellHeight);
    const int32_t gridOffsetAt = out.size();
    out.i32(0);
    // The wall slot exists only with a wall section. Otherwise this is the position of the
    // resource count, so it may be patched only under the same condition.
    const int32_t wallOffsetAt = out.size();
    if (!h.noWallSection)
        out.i32(0);
    out.i32(static_cast<int32_t>(content.resources.size()));
    const int32_t tableAt = out.size();
    for (size_t i = 0; i < content.resources.size(); ++i)
        out.i32(0);
    // Each table entry receives the file offset of its resource. With two resources the first
    // starts at tableAt + 8; if its path has 5 bytes it takes 4 + 4 + 5 = 13, and the second
    // starts at tableAt + 21.
    for (size_t i = 0; i < content.resources.size(); ++i) {
        out.patch(tableAt + static_cast<int32_t>(4 * i), out.size());
        out.resource(content.resources[i]);
    }
    // The grid offset points at the unused word, not at the first layer's flag behind it.
    out.patch(gridOffsetAt, out.size());
    out.i32(0); // not used
    for (const QuarnMapLayerCells& layer : content.layers) {
        out.u8(layer.present ? 1 : 0);
        if (layer.present)
            writeCells(out, layer.cells, h.gridColumns, h.gridRows, QuarnCellFormat::Map);
        else if (!layer.cells.empty())
            throw DescriptionError("cells in a layer that is not present");
    }
    if (!h.noWallSection) {
        if (content.walls.size() != static_cast<size_t>(h.wallColumns) * h.wallRows)
            throw DescriptionError("wall cells do not match wall columns x rows");
        out.patch(wallOffsetAt, out.size());
        out.i32(static_cast<int32_t>(content.walls.size()));
        for (unsigned char wall : content.walls)
            out.u8(wall);
    }
    return out.take();
}

std::vector<unsigned char> writeObjFile(const QuarnObjContent& content) {
    Bytes out;
    out.i32(0); // length, patched at the end
    out.i32(content.unused4);
    out.i32(content.unused8);
    out.i32(content.mapType);
    out.i32(content.singlePicture ? 1 : 0);
    out.four(content.gridColumns, content.cellWidth, content.gridRows, content.cellHeight);
    // The first slot is for the grid and the second for the resource, although the resource is
    // written first.
    const int32_t offsetsAt = out.size();
    out.i32(0);
    out.i32(0);
    out.patch(offsetsAt + 4, out.size());
    out.resource(content.resource);
    out.patch(offsetsAt, out.size());
    out.i32(0); // not used
    out.u8(content.present ? 1 : 0);
    if (content.present)
        writeCells(out, content.cells, content.gridColumns, content.gridRows,
                   QuarnCellFormat::Object);
    return out.take();
}

} // namespace mapbuild
