/*
 * Parses a map file from a memory buffer section by section and refuses one whose numbers do not
 * fit its size. open() checks the length and header, then either loads the whole list of tile
 * paths or reads the grid geometry and the resource table. For a grid map it leaves m_layerPos on
 * the first layer block, and readNextLayer() moves it on block by block, so layers come strictly
 * in file order. Resources and walls are found through offsets kept in m_info, so they can be read
 * in any order once open() has succeeded.
 */
#include "map/QuarnMapFile.h"

#include "map/QuarnTool.h"

#include <algorithm>

namespace {

constexpr const char* kWhat = "map file";
constexpr size_t kHeaderSize = 80;

// Counts from the file are accepted only when each item could still fit in the bytes
// left (itemBytes per item), which also keeps the products below overflow.
bool countFits(int64_t columns, int64_t rows, int64_t itemBytes, size_t remaining) {
    if (columns < 0 || rows < 0)
        return false;
    // An empty grid passes whatever the other count is, and the division below never meets a zero
    // column count.
    if (columns == 0 || rows == 0)
        return true;
    // Dividing rather than multiplying keeps the test itself from overflowing. Rounding down is
    // exact enough: ten 4-byte entries in one row pass with 40 bytes left (40 / 10 / 4 = 1) and
    // fail with 39 (39 / 10 / 4 = 0).
    return columns <= static_cast<int64_t>(remaining) &&
           rows <= static_cast<int64_t>(remaining) / columns / itemBytes;
}

} // namespace

bool QuarnMapReader::open(const unsigned char* data, size_t size) {
    // State from an earlier file is dropped first, so a reader can be opened again. After a
    // refusal m_info may hold just the fields read so far.
    m_data = data;
    m_size = size;
    m_info = QuarnMapInfo();
    m_tilePaths.clear();
    m_layersRead = 0;
    m_layerPos = 0;
    QuarnByteCursor in(data, size);
    QuarnMapInfo& h = m_info;
    h.length = in.i32();
    if (!in.ok() || h.length < 0 || static_cast<uint64_t>(h.length) != size)
        return quarnFileRefused(kWhat, "length field differs from the file size");
    // The 80 bytes are twenty 32-bit numbers: eight up to noWallSection, eight step costs and four
    // edges. With the size known to cover them, the header reads below need no check.
    if (size < kHeaderSize)
        return quarnFileRefused(kWhat, "header cut short");
    h.unused4 = in.i32();
    h.unused8 = in.i32();
    h.tiled = in.i32() != 0;
    h.realHeight = in.i32();
    h.realWidth = in.i32();
    h.mapType = in.i32();
    h.noWallSection = in.i32() != 0;
    for (int32_t& cost : h.stepCosts)
        cost = in.i32();
    h.edgeUp = in.i32();
    h.edgeDown = in.i32();
    h.edgeLeft = in.i32();
    h.edgeRight = in.i32();
    return h.tiled ? readTiles(in) : readGridGeometry(in);
}

bool QuarnMapReader::readTiles(QuarnByteCursor& in) {
    QuarnMapInfo& h = m_info;
    h.tileColumns = in.i32();
    h.tileWidth = in.i32();
    h.tileRows = in.i32();
    h.tileHeight = in.i32();
    // One check after the four reads is enough, since none of the values is used before it.
    if (!in.ok())
        return quarnFileRefused(kWhat, "tile geometry cut short");
    if (h.tileWidth < 0 || h.tileHeight < 0 ||
        !countFits(h.tileColumns, h.tileRows, 4, in.remaining()))
        return quarnFileRefused(kWhat, "tile grid out of range");
    // The grid check counted at least 4 bytes per path, so this product, and the resize that
    // follows, stays within a quarter of the bytes left.
    const size_t count = static_cast<size_t>(h.tileColumns) * static_cast<size_t>(h.tileRows);
    m_tilePaths.resize(count);
    for (std::string& path : m_tilePaths) {
        if (!readQuarnPath(in, path))
            return quarnFileRefused(kWhat, "bad tile path");
        QuarnTool::QuarnPathSwitch(path);
    }
    return true;
}

bool QuarnMapReader::readGridGeometry(QuarnByteCursor& in) {
    QuarnMapInfo& h = m_info;
    h.gridColumns = in.i32();
    h.cellWidth = in.i32();
    h.gridRows = in.i32();
    h.cellHeight = in.i32();
    // Without a wall section the four wall numbers and the wall offset are absent from the file,
    // so the fields after them move up. The resource table then starts at byte 104 (80 + 6 x 4)
    // instead of 124 (80 + 11 x 4).
    if (!h.noWallSection) {
        h.wallColumns = in.i32();
        h.wallCellWidth = in.i32();
        h.wallRows = in.i32();
        h.wallCellHeight = in.i32();
    }
    h.gridOffset = in.i32();
    if (!h.noWallSection)
        h.wallOffset = in.i32();
    int32_t resourceCount = in.i32();
    if (!in.ok())
        return quarnFileRefused(kWhat, "grid geometry cut short");
    // Every cell record is at least one byte, so a layer cannot have more cells than the
    // file has bytes.
    if (h.cellWidth < 0 || h.cellHeight < 0 || !countFits(h.gridColumns, h.gridRows, 1, m_size))
        return quarnFileRefused(kWhat, "cell grid out of range");
    // Walls take one byte per cell, so this bound also keeps the buffer that readWalls() allocates
    // no larger than the file.
    if (!h.noWallSection && (h.wallCellWidth < 0 || h.wallCellHeight < 0 ||
                             !countFits(h.wallColumns, h.wallRows, 1, m_size)))
        return quarnFileRefused(kWhat, "wall grid out of range");
    // The count is passed as columns of a single row, which also refuses a negative count before
    // it reaches resize().
    if (!countFits(resourceCount, 1, 4, in.remaining()))
        return quarnFileRefused(kWhat, "resource count out of range");
    h.resourceOffsets.resize(static_cast<size_t>(resourceCount));
    for (int32_t& offset : h.resourceOffsets)
        offset = in.i32();
    if (!in.ok())
        return quarnFileRefused(kWhat, "resource table cut short");
    QuarnByteCursor grid(m_data, m_size);
    grid.seek(h.gridOffset);
    grid.i32(); // not used
    if (!grid.ok())
        return quarnFileRefused(kWhat, "grid section outside the file");
    // The first layer block follows the 32-bit number at gridOffset: an offset of 200 gives a
    // layer position of 204.
    m_layerPos = grid.position();
    // Just the offset is tested here; the section's length and bytes are checked when readWalls()
    // runs.
    if (!h.noWallSection) {
        QuarnByteCursor walls(m_data, m_size);
        if (!walls.seek(h.wallOffset))
            return quarnFileRefused(kWhat, "wall section outside the file");
    }
    return true;
}

bool QuarnMapReader::readResource(size_t index, QuarnResource& out) const {
    if (index >= m_info.resourceOffsets.size())
        return quarnFileRefused(kWhat, "no such resource");
    // A cursor of its own leaves the layer position alone, so resource reads can be mixed with
    // layer reads.
    QuarnByteCursor in(m_data, m_size);
    if (!in.seek(m_info.resourceOffsets[index]))
        return quarnFileRefused(kWhat, "resource record outside the file");
    return readQuarnResource(in, out);
}

bool QuarnMapReader::readNextLayer(QuarnMapLayerCells& out) {
    out.present = false;
    out.cells.clear();
    if (m_info.tiled || m_layersRead >= kQuarnMapLayerCount)
        return quarnFileRefused(kWhat, "no further layer block");
    // Blocks vary in length, so the start of one is known only after the block before it has been
    // read. An absent layer takes just its one flag byte.
    QuarnByteCursor in(m_data, m_size);
    in.seek(static_cast<int64_t>(m_layerPos));
    out.present = in.u8() != 0;
    if (!in.ok())
        return quarnFileRefused(kWhat, "layer block cut short");
    if (out.present && !readQuarnCellGrid(in, QuarnCellFormat::Map, m_info.gridColumns,
                                          m_info.gridRows, out.cells))
        return quarnFileRefused(kWhat, "bad cell record");
    // Position and count move on only after success, so a call after a failure tries the same
    // block again.
    m_layerPos = in.position();
    ++m_layersRead;
    return true;
}

bool QuarnMapReader::readWalls(std::vector<unsigned char>& out) const {
    out.clear();
    if (m_info.tiled || m_info.noWallSection)
        return true;
    QuarnByteCursor in(m_data, m_size);
    in.seek(m_info.wallOffset);
    int32_t length = in.i32();
    const size_t cells =
        static_cast<size_t>(m_info.wallColumns) * static_cast<size_t>(m_info.wallRows);
    if (!in.ok() || length < 0 || static_cast<uint64_t>(length) > in.remaining())
        return quarnFileRefused(kWhat, "wall section runs past the end");
    // This check keeps the copy below inside the buffer. A 5 x 4 wall grid with a length of 12
    // gets its first 12 bytes from the file, and the last 8 stay zero.
    if (static_cast<size_t>(length) > cells)
        return quarnFileRefused(kWhat, "wall section larger than the wall grid");
    out.assign(cells, 0);
    std::copy(m_data + in.position(), m_data + in.position() + length, out.begin());
    return true;
}

bool readQuarnMapFile(const unsigned char* data, size_t size, QuarnMapContent& out) {
    QuarnMapReader reader;
    if (!reader.open(data, size))
        return false;
    // The result is filled step by step, so a false return further down can leave it partly
    // filled.
    out.info = reader.info();
    out.tilePaths = reader.tilePaths();
    out.resources.clear();
    if (out.info.tiled)
        return true;
    out.resources.resize(out.info.resourceOffsets.size());
    for (size_t i = 0; i < out.resources.size(); ++i)
        if (!reader.readResource(i, out.resources[i]))
            return false;
    for (QuarnMapLayerCells& layer : out.layers)
        if (!reader.readNextLayer(layer))
            return false;
    return reader.readWalls(out.walls);
}
