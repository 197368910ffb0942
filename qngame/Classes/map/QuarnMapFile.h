#pragma once
// The map file: a header, then either a grid of whole back-map tiles (a tiled map) or
// twelve layers of cells over a resource table with an optional wall section (a grid
// map). All numbers little-endian. The reader reads the sections one at a time so that
// loading can be spread over frames, and refuses (with a log line) anything that does
// not fit the file.
#include "map/QuarnByteCursor.h"
#include "map/QuarnCellRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kQuarnMapLayerCount = 12;

struct QuarnMapInfo {
    // Header.
    int32_t length = 0;
    int32_t unused4 = 0;
    int32_t unused8 = 0;
    bool tiled = false;
    int32_t realHeight = 0;
    int32_t realWidth = 0;
    int32_t mapType = 0;
    bool noWallSection = false;
    int32_t stepCosts[8] = {};
    int32_t edgeUp = 0;
    int32_t edgeDown = 0;
    int32_t edgeLeft = 0;
    int32_t edgeRight = 0;
    // Tiled maps.
    int32_t tileColumns = 0;
    int32_t tileWidth = 0;
    int32_t tileRows = 0;
    int32_t tileHeight = 0;
    // Grid maps.
    int32_t gridColumns = 0;
    int32_t cellWidth = 0;
    int32_t gridRows = 0;
    int32_t cellHeight = 0;
    int32_t wallColumns = 0;
    int32_t wallCellWidth = 0;
    int32_t wallRows = 0;
    int32_t wallCellHeight = 0;
    int32_t gridOffset = 0;
    int32_t wallOffset = 0;
    std::vector<int32_t> resourceOffsets;
};

struct QuarnMapLayerCells {
    bool present = false;
    std::vector<QuarnCell> cells; // picture cells only, row by row
};

class QuarnMapReader {
public:
    // Reads the header and the geometry; for a tiled map also every tile path. The data
    // must stay alive while the reader is used.
    bool open(const unsigned char* data, size_t size);
    const QuarnMapInfo& info() const { return m_info; }
    // Tile paths by tile index (column + row x tile columns), slashes switched.
    const std::vector<std::string>& tilePaths() const { return m_tilePaths; }

    bool readResource(size_t index, QuarnResource& out) const;
    // The next layer block, layer 0 first; layersRead() counts the blocks read.
    bool readNextLayer(QuarnMapLayerCells& out);
    int layersRead() const { return m_layersRead; }
    // The own wall grid, wall columns x wall rows bytes (a shorter section leaves the
    // rest zero); empty for a file without a wall section.
    bool readWalls(std::vector<unsigned char>& out) const;

private:
    bool readTiles(QuarnByteCursor& in);
    bool readGridGeometry(QuarnByteCursor& in);

    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    QuarnMapInfo m_info;
    std::vector<std::string> m_tilePaths;
    size_t m_layerPos = 0;
    int m_layersRead = 0;
};

// The whole file at once (for tools and tests).
struct QuarnMapContent {
    QuarnMapInfo info;
    std::vector<std::string> tilePaths;
    std::vector<QuarnResource> resources;
    QuarnMapLayerCells layers[kQuarnMapLayerCount];
    std::vector<unsigned char> walls;
};
bool readQuarnMapFile(const unsigned char* data, size_t size, QuarnMapContent& out);
