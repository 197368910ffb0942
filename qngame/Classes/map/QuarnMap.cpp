/*
 * Loads a map file one step per call, turns it into cell sprites or into tiles that follow the
 * camera, and answers position and wall queries. parseContinue drives the loading through flags:
 * the base information gives the sizes the later steps need, the resource steps fill m_textures,
 * and the layer steps look their pictures up there. Once loading is complete, setLensCentre shifts
 * the lens node and, on tiled maps, lets refreshMapRes swap tiles through removeTile and addTile.
 * Pictures loaded in the background arrive in tileLoaded, with m_pendingTiles tracking them until
 * then. Map y grows upwards while rows count downwards from m_mapHeight.
 */
#include "map/QuarnMap.h"

#include "map/QnMapDebugState.h"
#include "map/QnTruncate.h"
#include "map/QnWallGrid.h"
#include "map/QuarnCellSprite.h"
#include "map/QuarnTool.h"

#include "stage/director/Director.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

const char* kTag = "QuarnMap";
// Wall cells of a tiled map.
constexpr int kTiledWallCell = 24;
// Cells of one texture in one layer share a batch node of this starting capacity.
constexpr unsigned int kLayerBatchCapacity = 99;

// Products of sizes from the file are computed in 64 bits and pinned to the int range here, so
// that a huge size saturates instead of wrapping to a negative one.
int clampToInt(int64_t v) {
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, v)));
}

// An empty file counts as a failed read.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& data) {
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    return files->getFileData(files->fullPathForFilename(path), data) && !data.empty();
}

} // namespace

// An unreadable file still yields a map, not null: load state 0 then makes parseContinue return
// false. Null comes back only when the map itself could not be set up. A null path is treated as
// an empty one.
QuarnMap* QuarnMap::create(const char* path) {
    QuarnMap* map = create();
    if (!map)
        return nullptr;
    map->m_filePath = path ? path : "";
    QuarnTool::QuarnPathSwitch(map->m_filePath);
    if (!readWholeFile(map->m_filePath, map->m_file)) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot read the map file \"%s\"",
                        map->m_filePath.c_str());
        map->m_file.clear();
        map->m_loadState = 0;
    }
    return map;
}

QuarnMap* QuarnMap::create() {
    const stage::Size win = stage::Director::sharedDirector()->getWinSize();
    QuarnMap* map = new QuarnMap();
    // Background loads take weak references to this pointer. The map owns it, so those references
    // expire when the map is destroyed.
    map->m_self = std::make_shared<QuarnMap*>(map);
    if (!map->init(static_cast<int>(win.width), static_cast<int>(win.height))) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

QuarnMap::~QuarnMap() {
    // Tiles go one by one because removeTile also drops their pictures from the texture cache,
    // which releasing the layer alone would not ask for. This has to come before layer 0 is
    // released.
    for (int index = 0; index < m_tileColumns * m_tileRows; ++index)
        removeTile(index);
    for (QuarnMapLayer* layer : m_layers)
        if (layer)
            layer->release();
    if (m_textures)
        m_textures->release();
}

// Layers and the texture dictionary are made only if absent, so a repeated call keeps them. The
// references retained here are released by the destructor.
bool QuarnMap::init(int width, int height) {
    if (!stage::Layer::init())
        return false;
    for (QuarnMapLayer*& layer : m_layers) {
        if (!layer) {
            layer = QuarnMapLayer::create();
            layer->retain();
        }
    }
    if (!m_textures) {
        m_textures = stage::Dictionary::create();
        m_textures->retain();
    }
    m_winSize = stage::Size(static_cast<float>(width), static_cast<float>(height));
    // Tiles are loaded for an area half as large again as the window: 800 x 600 gives 1200 x 900,
    // which leaves a margin of 200 at each side and 150 above and below when centred.
    m_loadWinSize = stage::Size(static_cast<float>(QnTruncate(width * 1.5)),
                                static_cast<float>(QnTruncate(height * 1.5)));
    // Two negative coordinates tell refreshMapRes that no tile window has been loaded yet.
    m_lastLoadOrigin = stage::Point(-1, -1);
    m_loadState = 1;
    m_step = 1;
    m_totalSteps = 20;
    return true;
}

QuarnMapLayer* QuarnMap::getMapLayer(int index) const {
    // An index out of range gives null, so callers must check the result.
    return index >= 0 && index < kQuarnMapLayerCount ? m_layers[index] : nullptr;
}

// Loading.

bool QuarnMap::fail() {
    // State 0 is final for parseContinue, which tests it before every step. The file's bytes can
    // therefore go, as no later step will ask the reader for more.
    m_loadState = 0;
    m_file.clear();
    m_file.shrink_to_fit();
    return false;
}

// Does at most one step per call, in a fixed order: base information, resources, layers, walls,
// then a closing call that marks completion. A cell map with 3 resources takes 1 + 3 + 12 + 1 + 1
// = 18 calls, which equals its total of 3 + 15 steps. A caller repeats this until isLoadComplete,
// and stops on false.
bool QuarnMap::parseContinue() {
    if (m_complete)
        return true;
    if (m_loadState != 1)
        return false;
    ++m_step;
    if (!m_baseInfoReady)
        return parseBaseInfo();
    if (!m_resDone) {
        if (m_tiled) {
            m_complete = true; // tiles are streamed around the camera
            return true;
        }
        return parseRes();
    }
    if (!m_gridsDone)
        return parseGrid();
    if (!m_wallsDone)
        return parseWall();
    m_complete = true;
    // resourceSize reads this buffer's length, so it gives 0 from here on. Tiled maps finish
    // earlier and keep their bytes.
    m_file.clear();
    m_file.shrink_to_fit();
    return true;
}

// 100 is kept for a map that is really complete: a computed value of 100 or more shows as 98, and
// one of 4 or less as 5. Step 9 of 18 gives 50.
int QuarnMap::loadPercent() const {
    if (m_complete)
        return 100;
    const int p =
        m_totalSteps > 0 ? static_cast<int>(static_cast<int64_t>(m_step) * 100 / m_totalSteps) : 0;
    return p <= 4 ? 5 : p >= 100 ? 98 : p;
}

bool QuarnMap::parseBaseInfo() {
    if (!m_reader.open(m_file.data(), m_file.size()))
        return fail();
    const QuarnMapInfo& h = m_reader.info();
    m_tiled = h.tiled;
    m_mapType = h.mapType;
    m_edgeUp = h.edgeUp;
    m_edgeDown = h.edgeDown;
    m_edgeLeft = h.edgeLeft;
    m_edgeRight = h.edgeRight;
    m_realWidth = h.realWidth;
    m_realHeight = h.realHeight;
    int64_t width, height;
    // A tiled map gets a blank wall grid made from its size, while a cell map takes its wall
    // layout from the file. Both branches must set width and height, which the path finder needs
    // below.
    if (m_tiled) {
        m_tileColumns = h.tileColumns;
        m_tileRows = h.tileRows;
        m_tileWidth = h.tileWidth;
        m_tileHeight = h.tileHeight;
        m_tilePaths = m_reader.tilePaths();
        width = static_cast<int64_t>(m_tileWidth) * m_tileColumns;
        height = static_cast<int64_t>(m_tileHeight) * m_tileRows;
        m_wallCellWidth = m_wallCellHeight = kTiledWallCell;
        // Whole wall cells only: a map of 2400 x 1200 gets 100 x 50 cells, and a remainder smaller
        // than a cell is left without one.
        m_wallColumns = clampToInt(width / kTiledWallCell);
        m_wallRows = clampToInt(height / kTiledWallCell);
        // Checked before the allocation below, so that a huge size in the file is refused instead
        // of exhausting memory.
        if (static_cast<int64_t>(m_wallColumns) * m_wallRows > QnWallGrid::kMaxCells) {
            stage::logPrint(stage::LOG_ERROR, kTag, "tiled map of %lld x %lld refused",
                            static_cast<long long>(width), static_cast<long long>(height));
            return fail();
        }
        m_walls.assign(static_cast<size_t>(m_wallColumns) * m_wallRows, 0);
        m_originX = 0;
        m_mapHeight = clampToInt(height);
        // A tiled map has no layer or wall steps, so they are marked done at once.
        m_gridsDone = m_wallsDone = true;
        const int64_t tiles = static_cast<int64_t>(m_tileColumns) * m_tileRows;
        m_totalSteps = clampToInt(tiles + 1 + (tiles == 1 ? m_tileWidth : 0));
    } else {
        m_cellWidth = h.cellWidth;
        m_cellHeight = h.cellHeight;
        m_wallColumns = h.wallColumns;
        m_wallRows = h.wallRows;
        m_wallCellWidth = h.wallCellWidth;
        m_wallCellHeight = h.wallCellHeight;
        const int64_t cols = h.gridColumns, rows = h.gridRows;
        // In the diamond layout, columns run down to the right and rows down to the left, so the
        // origin moves right by half the rows to keep x from going negative. With 4 rows, 6
        // columns and cells of 64 x 32, the origin is 128, the width 320 and the height 160.
        if (m_mapType == 1) {
            m_originX = clampToInt(rows * m_cellWidth / 2);
            m_mapHeight = clampToInt((rows + cols) * m_cellHeight / 2);
            width = (rows + cols) * m_cellWidth / 2;
            height = m_mapHeight;
        } else {
            m_originX = 0;
            m_mapHeight = clampToInt(rows * m_cellHeight);
            width = cols * m_cellWidth;
            height = m_mapHeight;
        }
        // Without resources the next step goes straight to the layers; parseRes would otherwise
        // ask for a resource that is not there.
        m_resDone = h.resourceOffsets.empty();
        m_totalSteps = clampToInt(static_cast<int64_t>(h.resourceOffsets.size()) + 15);
    }
    // The path finder spans the map's whole extent.
    m_path.setBaseInfo(m_mapType, clampToInt(width), clampToInt(height), 1, 1, m_wallCellWidth,
                       m_wallCellHeight, m_edgeUp, m_edgeDown, m_edgeLeft, m_edgeRight, m_realWidth,
                       m_realHeight);
    // Set only after the steps that can fail, so baseInfoReady does not report a refused map as
    // ready.
    m_baseInfoReady = true;
    return true;
}

// Handles one resource per call. An unreadable record ends the loading, but a missing picture only
// logs a warning: addCellSprite then skips the cells that refer to it.
bool QuarnMap::parseRes() {
    QuarnResource res;
    if (!m_reader.readResource(m_resLoaded, res))
        return fail();
    const std::string key = QuarnTool::QuarnGenerateResKey(res.id);
    if (stage::Texture2D* texture = stage::TextureCache::sharedTextureCache()->addImage(res.path))
        m_textures->setObject(texture, key);
    else
        stage::logPrint(stage::LOG_WARN, kTag, "resource %d: no picture \"%s\"", res.id,
                        res.path.c_str());
    if (++m_resLoaded >= m_reader.info().resourceOffsets.size())
        m_resDone = true;
    return true;
}

bool QuarnMap::parseGrid() {
    QuarnMapLayerCells block;
    // Taken before the read, since it names the layer about to be read and is the index its cells
    // go to.
    const int index = m_reader.layersRead();
    if (!m_reader.readNextLayer(block))
        return fail();
    for (const QuarnCell& cell : block.cells)
        addCellSprite(m_layers[index], cell);
    if (m_reader.layersRead() >= kQuarnMapLayerCount)
        m_gridsDone = true;
    return true;
}

bool QuarnMap::parseWall() {
    std::vector<unsigned char> walls;
    if (!m_reader.readWalls(walls))
        return fail();
    if (!m_reader.info().noWallSection)
        m_walls = std::move(walls);
    m_wallsDone = true;
    return true;
}

// Cells of one layer that share a texture are children of one batch node, made when the first such
// cell arrives. A cell whose picture is missing adds nothing, and neither does one for which
// QuarnCellSprite returns null.
void QuarnMap::addCellSprite(QuarnMapLayer* layer, const QuarnCell& cell) {
    const std::string key = QuarnTool::QuarnGenerateResKey(cell.resId);
    auto* texture = static_cast<stage::Texture2D*>(m_textures->objectForKey(key));
    stage::SpriteBatchNode* batch = layer->batchNodeForKey(key);
    if (!batch) {
        if (!texture)
            return;
        batch = stage::SpriteBatchNode::createWithTexture(texture, kLayerBatchCapacity);
        layer->setBatchNode(batch, key);
        layer->addChild(batch);
    }
    // The texture comes from the batch, so the sprite and its batch are sure to share the same
    // one.
    stage::Sprite* sprite = QuarnCellSprite(batch->getTexture(), cell, m_cellWidth, m_cellHeight);
    if (!sprite)
        return;
    stage::Point start;
    getGridStartPos(cell.col, cell.row, start);
    QuarnPlaceCellSprite(sprite, start.x, start.y, m_mapType == 1, m_cellWidth, m_cellHeight);
    batch->addChild(sprite);
}

// Stands in for loading a file: the geometry comes from the arguments and the map counts as
// complete at once, so the camera works without any call to parseContinue. The map is described as
// a single tile of the full size.
void QuarnMap::setBaseInfo(int type, int width, int height, int wallCellWidth, int wallCellHeight,
                           int edgeUp, int edgeDown, int edgeLeft, int edgeRight, int realWidth,
                           int realHeight) {
    m_mapType = type;
    m_tileColumns = m_tileRows = 1;
    m_tileWidth = width;
    m_tileHeight = height;
    m_wallCellWidth = wallCellWidth;
    m_wallCellHeight = wallCellHeight;
    m_wallColumns = wallCellWidth > 0 ? width / wallCellWidth : 0;
    m_wallRows = wallCellHeight > 0 ? height / wallCellHeight : 0;
    // A negative or oversized grid becomes an empty one, with which getCollisionType answers -1
    // for every point. The count must be settled before the allocation below.
    if (m_wallColumns < 0 || m_wallRows < 0 ||
        static_cast<int64_t>(m_wallColumns) * m_wallRows > QnWallGrid::kMaxCells)
        m_wallColumns = m_wallRows = 0;
    m_walls.assign(static_cast<size_t>(m_wallColumns) * m_wallRows, 0);
    m_originX = 0;
    m_mapHeight = height;
    m_edgeUp = edgeUp;
    m_edgeDown = edgeDown;
    m_edgeLeft = edgeLeft;
    m_edgeRight = edgeRight;
    m_realWidth = realWidth;
    m_realHeight = realHeight;
    m_path.setBaseInfo(type, width, height, 1, 1, wallCellWidth, wallCellHeight, edgeUp, edgeDown,
                       edgeLeft, edgeRight, realWidth, realHeight);
    m_baseInfoReady = m_complete = true;
    m_loadState = 1;
}

// Camera and coordinates.

stage::Node* QuarnMap::lensNode() const {
    // Moving the parent scrolls the map together with its siblings; a map without a parent moves
    // itself. The cast is needed because a const method hands out a node that setLensCentre
    // changes.
    return getParent() ? getParent() : const_cast<QuarnMap*>(this);
}

// Works on x0 and y0, the lower left corner of the visible window, and keeps that window within
// the edges. With edges 0 to 2000 and a window 800 wide, a centre of 1900 gives x0 = 1500, which
// is pulled back to 1200. Calls before loading is complete are ignored.
void QuarnMap::setLensCentre(const stage::Point& point) {
    if (!m_complete)
        return;
    m_lensCentre = point;
    const float w = m_winSize.width, h = m_winSize.height;
    float x0 = point.x - w / 2, y0 = point.y - h / 2;
    if (x0 < m_edgeLeft)
        x0 = static_cast<float>(m_edgeLeft);
    else if (x0 > m_edgeRight - w)
        x0 = m_edgeRight - w;
    if (y0 < m_edgeDown)
        y0 = static_cast<float>(m_edgeDown);
    else if (y0 > m_edgeUp - h)
        y0 = m_edgeUp - h;
    // An area no wider than the window cannot fill it, so it is centred, replacing the clamped
    // value: edges 0 to 600 in a window of 800 give x0 = -100. Hence this follows the clamping.
    if (w >= static_cast<float>(m_edgeRight - m_edgeLeft))
        x0 = m_edgeLeft + ((m_edgeRight - m_edgeLeft) - w) / 2;
    if (h >= static_cast<float>(m_edgeUp - m_edgeDown))
        y0 = m_edgeDown + ((m_edgeUp - m_edgeDown) - h) / 2;
    stage::Node* lens = lensNode();
    const stage::Point& now = lens->getPosition();
    // The lens position is the negated corner, so the sum is the distance moved: from -100 to a
    // corner of 700 it is 600, over half of an 800 window. This must be measured before
    // setPosition changes the old position.
    if (std::fabs(now.x + x0) > w / 2 || std::fabs(now.y + y0) > h / 2)
        m_asyncLoading = false; // a jump loads its tiles at once
    lens->setPosition(-x0, -y0);
    if (m_tiled) {
        // The load window is centred on the visible one, then kept within the edges. The upper
        // limit is applied last, so it wins when the area is smaller than the load window.
        float wx = x0 + w / 2 - m_loadWinSize.width / 2;
        float wy = y0 + h / 2 - m_loadWinSize.height / 2;
        wx = std::min(std::max(wx, static_cast<float>(m_edgeLeft)),
                      m_edgeRight - m_loadWinSize.width);
        wy =
            std::min(std::max(wy, static_cast<float>(m_edgeDown)), m_edgeUp - m_loadWinSize.height);
        if (m_tileColumns > 1 || m_tileRows > 1)
            refreshMapRes(wx, wy);
    }
    // Loading at once lasts for a single call. The flag also starts out false, so the first call
    // after loading does not wait for its tiles in the background.
    m_asyncLoading = true;
}

stage::Point QuarnMap::getLensCentre() const {
    // Reverses the shift made by setLensCentre: a position of -1200 with a window 800 wide gives
    // 1600. The result is the centre after clamping, which may differ from the one requested.
    const stage::Point& p = lensNode()->getPosition();
    return stage::Point(m_winSize.width / 2 - p.x, m_winSize.height / 2 - p.y);
}

stage::Rect QuarnMap::getLensRect() const {
    const stage::Point centre = getLensCentre();
    return stage::Rect(centre.x - m_winSize.width / 2, centre.y - m_winSize.height / 2,
                       m_winSize.width, m_winSize.height);
}

stage::Point QuarnMap::screenCoorToMapCoor(const stage::Point& screen,
                                           const stage::Point& offset) const {
    // When offset is the lens node's position, this undoes the scrolling: screen x 100 with offset
    // -1200 is map x 1300.
    return stage::Point(screen.x - offset.x, screen.y - offset.y);
}

namespace {

// The path finder's frame: square cells from the origin down, or diamonds.
void indexInFrame(bool diamond, double w, double h, double originX, double mapHeight,
                  const stage::Point& p, int& col, int& row) {
    // A zero size would divide by zero. The -1 results read as outside in getCollisionType and
    // give an empty range in tileRange.
    if (w <= 0 || h <= 0) {
        col = row = -1;
        return;
    }
    const double xr = p.x - originX, yr = mapHeight - p.y;
    if (diamond) {
        // This is the inverse of the diamond formula in getGridStartPos: the column is yr / h + xr
        // / w and the row yr / h - xr / w. With cells of 64 x 32, xr = 32 and yr = 32 give 1.5 and
        // 0.5, so column 1, row 0.
        col = QnFloor((w * yr + h * xr) / (w * h));
        row = QnFloor((w * yr - h * xr) / (w * h));
    } else {
        col = QnFloor(xr / w);
        row = QnFloor(yr / h);
    }
}

} // namespace

// Uses the picture cells, not the wall cells. The result is not limited to the grid, so callers
// must check its range; a tiled map has no picture cell size and gives -1 for both.
void QuarnMap::getGridIndexByCoor(const stage::Point& point, int& col, int& row) const {
    indexInFrame(m_mapType == 1, m_cellWidth, m_cellHeight, m_originX, m_mapHeight, point, col,
                 row);
}

// Gives the top corner of a diamond or the top left corner of a square. With cells of 64 x 32,
// origin 128 and height 160, diamond cell (1, 0) starts at (160, 144). Doubles keep large indices
// from overflowing int.
void QuarnMap::getGridStartPos(int col, int row, stage::Point& point) const {
    double px, py;
    if (m_mapType == 1) {
        px = (static_cast<double>(col) - row) * m_cellWidth / 2;
        py = (static_cast<double>(col) + row) * m_cellHeight / 2;
    } else {
        px = static_cast<double>(col) * m_cellWidth;
        py = static_cast<double>(row) * m_cellHeight;
    }
    point = stage::Point(static_cast<float>(px + m_originX), static_cast<float>(m_mapHeight - py));
}

int QuarnMap::getZOrder(float y) const {
    // Things lower on the map get a higher order: with a height of 1000, y = 300 gives 700 and y =
    // 200 gives 800.
    return QnTruncate(static_cast<double>(m_mapHeight) - y);
}

// Adds up positions from node to the top layer, leaving out the top layer's own. Scale and
// rotation are not considered. With no top layer set the walk runs off the root and gives the zero
// point.
stage::Point QuarnMap::getPositionFromNode(stage::Node* node, const stage::Point& point) const {
    stage::Point p = point;
    for (; node && node != m_topLayer; node = node->getParent()) {
        p.x += node->getPosition().x;
        p.y += node->getPosition().y;
    }
    return node ? p : stage::Point();
}

// Gives the wall value of the cell under the point, or -1 outside the edges or the grid.
int QuarnMap::getCollisionType(const stage::Point& point) const {
    if (point.x < m_edgeLeft || point.x > m_edgeRight || point.y < m_edgeDown || point.y > m_edgeUp)
        return -1;
    int col, row;
    indexInFrame(m_mapType == 1, m_wallCellWidth, m_wallCellHeight, m_originX, m_mapHeight, point,
                 col, row);
    // Needed besides the edge test, which lets the edges themselves pass: on a grid of 100 columns
    // of 24, x = 2400 gives column 100, one past the last.
    if (col < 0 || row < 0 || col >= m_wallColumns || row >= m_wallRows)
        return -1;
    return m_walls[static_cast<size_t>(row) * m_wallColumns + col];
}

void QuarnMap::move(float dx, float dy) {
    m_offset.x += dx;
    m_offset.y -= dy;
}

// Gives 3 towards greater x, 2 towards smaller x, 1 towards greater y, 0 towards smaller y, and -1
// for equal points. An exact diagonal counts as horizontal, so (0, 0) to (5, -5) gives 3.
int QuarnMap::getLineDirection(const stage::Point& a, const stage::Point& b) {
    if (a.x == b.x && a.y == b.y)
        return -1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    if (dx != 0 && std::fabs(dy) <= std::fabs(dx))
        return a.x < b.x ? 3 : 2;
    return b.y > a.y ? 1 : 0;
}

// Walks the line in whole units by Bresenham's method and leaves the nth point in out, counting
// the start as the first. From (0, 0) to (3, 1), n = 3 gives (2, 1) and returns 3; n = 10 stops at
// the end and returns 4. With n of 0 or less, out is left untouched.
int QuarnMap::getLineIntervalPoint(const stage::Point& from, const stage::Point& to,
                                   stage::Point& out, int n) {
    int x = QnTruncate(from.x), y = QnTruncate(from.y);
    const int ex = QnTruncate(to.x), ey = QnTruncate(to.y);
    // Widened before subtracting, as the difference of two ints may not fit in an int. dy is kept
    // negative, as the error term expects.
    const int64_t dx = std::llabs(static_cast<int64_t>(ex) - x);
    const int64_t dy = -std::llabs(static_cast<int64_t>(ey) - y);
    const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    int64_t err = dx + dy;
    int walked = 0;
    while (walked < n) {
        ++walked;
        out = stage::Point(static_cast<float>(x), static_cast<float>(y));
        if (x == ex && y == ey)
            break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return walked;
}

// Tiles.

void QuarnMap::tileRange(float x, float y, int& c0, int& r0, int& c1, int& r1) const {
    // Tile indices of the window's corners, the frame of the tiles being square.
    auto index = [&](float px, float py, int& col, int& row) {
        indexInFrame(false, m_tileWidth, m_tileHeight, 0, m_mapHeight, stage::Point(px, py), col,
                     row);
    };
    int ca, ra, cb, rb;
    // With tiles of 256 on a map 8 columns wide and 1024 high, a load window of 600 x 400 at (300,
    // 100) has corners in column 1, row 2 and column 3, row 3. A window wholly outside the map
    // ends with a first index above the last, so loops over it do nothing.
    index(x, y + m_loadWinSize.height, ca, ra);
    index(x + m_loadWinSize.width, y, cb, rb);
    c0 = std::max(0, std::min(ca, cb));
    c1 = std::min(m_tileColumns - 1, std::max(ca, cb));
    r0 = std::max(0, std::min(ra, rb));
    r1 = std::min(m_tileRows - 1, std::max(ra, rb));
}

// Does nothing for an index without a tile, so it can be called for a whole range.
void QuarnMap::removeTile(int index) {
    stage::Node* tile = m_layers[0] ? m_layers[0]->getChildByTag(index) : nullptr;
    if (!tile)
        return;
    // Found out before the removal, after which the tile may no longer exist.
    const bool pending =
        std::any_of(m_pendingTiles.begin(), m_pendingTiles.end(),
                    [tile](const std::pair<int, stage::Sprite*>& p) { return p.second == tile; });
    m_layers[0]->removeChild(tile, true);
    // A pending picture is dropped when its load ends (tileLoaded).
    if (!pending && static_cast<size_t>(index) < m_tilePaths.size() && !m_tilePaths[index].empty())
        stage::TextureCache::sharedTextureCache()->removeTextureForKey(
            stage::FileUtils::sharedFileUtils()->fullPathForFilename(m_tilePaths[index]));
}

// The index serves as the child's tag, by which removeTile and tileLoaded find the tile again. A
// tile already present is left alone, so refreshMapRes can ask for its full range each time.
void QuarnMap::addTile(int col, int row) {
    const int index = col + row * m_tileColumns;
    const std::string& path = m_tilePaths[index];
    if (m_layers[0]->getChildByTag(index) || path.empty())
        return;
    const bool async = m_asyncLoading && !qnMapDebugState().directLoadRes;
    stage::Sprite* tile = async ? stage::Sprite::create() : stage::Sprite::create(path);
    if (!tile)
        return;
    const stage::Point start(static_cast<float>(col) * m_tileWidth,
                             static_cast<float>(m_mapHeight) -
                                 static_cast<float>(row) * m_tileHeight);
    tile->setPosition(stage::Point(start.x + m_tileWidth / 2.0f, start.y - m_tileHeight / 2.0f));
    m_layers[0]->addChild(tile, 0, index);
    if (!async)
        return;
    // Hidden until its picture comes; the load holds the sprite, whatever becomes of the map.
    tile->setVisible(false);
    tile->retain();
    // Entered before the load starts, so that tileLoaded finds the entry however soon it is
    // called.
    m_pendingTiles.emplace_back(index, tile);
    // Takes over the retain above: copies of the callback share this holder, and the last one to
    // go releases the sprite once.
    std::shared_ptr<stage::Sprite> held(tile, [](stage::Sprite* s) { s->release(); });
    std::weak_ptr<QuarnMap*> self = m_self;
    stage::TextureCache::sharedTextureCache()->addImageAsync(
        path, [self, held, index](stage::Texture2D* texture) {
            // Locking fails once the map is destroyed, so the callback never touches a dead map.
            if (std::shared_ptr<QuarnMap*> map = self.lock())
                (*map)->tileLoaded(held.get(), index, texture);
            else // the map went with its tiles
                stage::TextureCache::sharedTextureCache()->removeTexture(texture);
        });
}

// Matches both index and sprite, because a tile that left and came back can have two loads pending
// under one index. Only the sprite still in the layer gets the picture.
void QuarnMap::tileLoaded(stage::Sprite* tile, int index, stage::Texture2D* texture) {
    m_pendingTiles.erase(
        std::remove(m_pendingTiles.begin(), m_pendingTiles.end(), std::make_pair(index, tile)),
        m_pendingTiles.end());
    if (tile->getParent() == m_layers[0]) {
        if (!texture) {
            stage::logPrint(stage::LOG_WARN, kTag, "tile %d: no picture \"%s\"", index,
                            m_tilePaths[index].c_str());
            // The hidden sprite stays in the layer, so addTile does not retry this picture until
            // the tile has left the window and returned.
            return;
        }
        tile->setTexture(texture);
        const stage::Size size = texture->getContentSize();
        // The sprite was created without a picture, so its rectangle must be set to the full
        // texture.
        tile->setTextureRect(stage::Rect(0, 0, size.width, size.height));
        tile->setVisible(true);
        return;
    }
    // The tile left the window while loading: its picture goes unless the tile is back.
    if (texture && !m_layers[0]->getChildByTag(index))
        stage::TextureCache::sharedTextureCache()->removeTexture(texture);
}

void QuarnMap::refreshMapRes(float wx, float wy) {
    // Last indices of -1 make the old range empty, so the first call removes nothing.
    int oc0 = 0, or0 = 0, oc1 = -1, or1 = -1;
    if (m_lastLoadOrigin.x >= 0 || m_lastLoadOrigin.y >= 0)
        tileRange(m_lastLoadOrigin.x, m_lastLoadOrigin.y, oc0, or0, oc1, or1);
    int nc0, nr0, nc1, nr1;
    tileRange(wx, wy, nc0, nr0, nc1, nr1);
    // Only tiles outside the new range go. When columns 1 to 3 become 2 to 4, column 1 is removed,
    // column 4 is added, and the rest keep their sprites.
    for (int row = or0; row <= or1; ++row)
        for (int col = oc0; col <= oc1; ++col)
            if (col < nc0 || col > nc1 || row < nr0 || row > nr1)
                removeTile(col + row * m_tileColumns);
    for (int row = nr0; row <= nr1; ++row)
        for (int col = nc0; col <= nc1; ++col)
            addTile(col, row);
    // Kept so that the next call can work out again which tiles this one covered.
    m_lastLoadOrigin = stage::Point(wx, wy);
}

// Debug overlays.

void QuarnMap::draw() {
    stage::Layer::draw();
    if (m_complete)
        drawOverlays();
}

namespace {

void drawLine(const std::vector<stage::Point>& points) {
    // A line needs two points; the last argument leaves the polyline open.
    if (points.size() >= 2)
        stage::DrawPrimitives::drawPoly(points.data(), static_cast<unsigned int>(points.size()),
                                        false);
}

} // namespace

void QuarnMap::drawOverlays() {
    using stage::DrawPrimitives;
    QnMapDebugState& debug = qnMapDebugState();
    if (debug.drawWalkPath) {
        DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
        for (const std::vector<stage::Point>& line : debug.clientLines)
            drawLine(line);
        DrawPrimitives::setDrawColor4B(0, 0, 255, 255);
        drawLine(debug.serverLine);
        debug.clearPaths();
    }
    if (debug.drawSyncFrame) {
        // Every 100 units across the real size; only the lines in view, so that a huge
        // size from a file costs nothing.
        constexpr int kStep = 100;
        const stage::Point lens = lensNode()->getPosition();
        const float left = -lens.x, bottom = -lens.y;
        const auto first = [](float from) {
            // Rounds down to a multiple of 100, but not below 0: a left side of 250 starts at 200,
            // one of -30 at 0.
            return std::max<int64_t>(0, static_cast<int64_t>(std::floor(from / kStep)) * kStep);
        };
        const float w = static_cast<float>(m_realWidth), h = static_cast<float>(m_realHeight);
        DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
        // A 64-bit counter cannot overflow when the real size is close to the int limit.
        for (int64_t x = first(left); x <= m_realWidth && x <= left + m_winSize.width; x += kStep)
            DrawPrimitives::drawLine(stage::Point(static_cast<float>(x), 0),
                                     stage::Point(static_cast<float>(x), h));
        for (int64_t y = first(bottom); y <= m_realHeight && y <= bottom + m_winSize.height;
             y += kStep)
            DrawPrimitives::drawLine(stage::Point(0, static_cast<float>(y)),
                                     stage::Point(w, static_cast<float>(y)));
    }
    if (debug.drawSkillEffectRect)
        DrawPrimitives::drawSolidRect(debug.skillRect[0], debug.skillRect[1],
                                      stage::Color4F(1, 0, 0, 0.5f));
}

// Other operations.

void QuarnMap::loadWallInfo(const char* path) {
    // A missing path leaves the buffer as it is. A failed read only logs a warning and does not
    // change the load state.
    if (!path || !*path)
        return;
    std::string switched = path;
    QuarnTool::QuarnPathSwitch(switched);
    if (!readWholeFile(switched, m_wallInfoFile))
        stage::logPrint(stage::LOG_WARN, kTag, "no wall info file \"%s\"", switched.c_str());
}

bool QuarnMap::isFileExist(const char* path) {
    // Backslashes are not switched here, unlike in create and loadWallInfo.
    if (!path)
        return false;
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(path));
}

void QuarnMap::generateResKey(char* buffer, int id) {
    // No length is passed, so the caller must supply a buffer large enough for the key.
    QuarnTool::QuarnGenerateResKey(buffer, id);
}
