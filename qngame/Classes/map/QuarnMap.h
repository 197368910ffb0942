#pragma once
// The world map as a layer: it reads a map file in small steps (so that a loading screen
// can show progress), builds the ground from cell sprites or from whole back-map tiles
// kept around the camera, owns the twelve map layers, moves the camera within the
// playable edges, converts coordinates, and forwards wall and path operations to the
// path finder it embeds.
#include "map/QnPath.h"
#include "map/QuarnMapFile.h"
#include "map/QuarnMapLayer.h"

#include "stage/base/Dictionary.h"
#include "stage/base/Geometry.h"
#include "stage/scene/Layer.h"

#include <memory>
#include <string>
#include <vector>

namespace stage {
class Sprite;
class Texture2D;
} // namespace stage

class QuarnMap : public stage::Layer {
public:
    // Reads the whole file at path (backslashes switched); load state 0 when nothing
    // could be read.
    static QuarnMap* create(const char* path);
    // A map without a file, for scene descriptions (setBaseInfo gives its geometry).
    static QuarnMap* create();
    ~QuarnMap() override;
    using stage::Layer::init;
    bool init(int width, int height);

    // One loading step: true while loading goes on or is complete, false on failure.
    bool parseContinue();
    bool isLoadComplete() const { return m_complete; }
    bool baseInfoReady() const { return m_baseInfoReady; }
    int isLoadError() const { return m_loadState; }
    int resourceSize() const { return static_cast<int>(m_file.size()); }
    int loadPercent() const;
    int totalSteps() const { return m_totalSteps; }

    void setBaseInfo(int type, int width, int height, int wallCellWidth, int wallCellHeight,
                     int edgeUp, int edgeDown, int edgeLeft, int edgeRight, int realWidth,
                     int realHeight);

    QuarnMapLayer* getMapLayer(int index) const;
    bool isTiled() const { return m_tiled; }
    int getMapHeight() const { return m_mapHeight; }
    // The playable area's edges and the real size, as the base information gave them.
    int getEdgeUp() const { return m_edgeUp; }
    int getEdgeDown() const { return m_edgeDown; }
    int getEdgeLeft() const { return m_edgeLeft; }
    int getEdgeRight() const { return m_edgeRight; }
    int getRealWidth() const { return m_realWidth; }
    int getRealHeight() const { return m_realHeight; }

    // Camera and coordinates.
    void setLensCentre(const stage::Point& point);
    stage::Point getLensCentre() const;
    // The part of the map the camera shows: the window centred on the lens centre.
    stage::Rect getLensRect() const;
    stage::Point screenCoorToMapCoor(const stage::Point& screen, const stage::Point& offset) const;
    stage::Point mapCoorToLayerCoor(const stage::Point& point) const { return point; }
    void getGridIndexByCoor(const stage::Point& point, int& col, int& row) const;
    void getGridStartPos(int col, int row, stage::Point& point) const;
    int getZOrder(float y) const;
    // The point in the top layer's space; the zero point when node is not under it.
    stage::Point getPositionFromNode(stage::Node* node, const stage::Point& point) const;
    int getCollisionType(const stage::Point& point) const;
    void move(float dx, float dy);
    static int getLineDirection(const stage::Point& a, const stage::Point& b);
    static int getLineIntervalPoint(const stage::Point& from, const stage::Point& to,
                                    stage::Point& out, int n);

    void setTopLayer(stage::Layer* layer) { m_topLayer = layer; }
    stage::Layer* getTopLayer() const { return m_topLayer; }

    // Forwarded to the path finder.
    QnPath& pathFinder() { return m_path; }
    bool searchPath(const stage::Point& start, const stage::Point& end, int mask) {
        return m_path.searchPath(start, end, mask);
    }
    void setSearchPathWay(int way) { m_path.setSearchPathWay(way); }
    void setWayPointSearchByTable(int byTable) { m_path.setWayPointSearchByTable(byTable); }
    void setWayPointSearchOptimal(bool optimal) { m_path.setWayPointSearchOptimal(optimal); }
    bool loadWayPointPathTableData(const char* path) {
        return m_path.loadWayPointPathTableData(path);
    }
    int getPathInfo(const int** xs, const int** ys) const { return m_path.getPathInfo(xs, ys); }
    int getPathSteps() const { return m_path.getPathSteps(); }
    bool is25Mode() const { return m_path.is25Mode(); }
    bool pointCollisionDetection(const stage::Point& point, int mask) {
        return m_path.pointCollisionDetection(point, mask);
    }
    bool lineCollisionDetection(const stage::Point& a, const stage::Point& b, int mask) const {
        return m_path.lineCollisionDetection(a, b, mask);
    }
    void getWallBorderPoints(const stage::Point& from, const stage::Point& to, stage::Point& before,
                             stage::Point& start, stage::Point& end, stage::Point& after,
                             int mask) const {
        m_path.getWallBorderPoints(from, to, before, start, end, after, mask);
    }
    bool virtualLinesegJudge(const stage::Point& a, const stage::Point& b) const {
        return m_path.virtualLinesegJudge(a, b);
    }
    bool virtualPointJudge(const stage::Point& point) { return m_path.virtualPointJudge(point); }
    void addWayPoint(const stage::Point& point) { m_path.addWayPoint(point); }
    void setWayPoint(const char* points) { m_path.setWayPoint(points); }
    void setWallInfo(int type, int sx, int sy, int ex, int ey) {
        m_path.setWallInfo(type, sx, sy, ex, ey);
    }
    void setPolygonWall(int type, int sx, int sy, int ex, int ey, const char* points, int id) {
        m_path.setPolygonWall(type, sx, sy, ex, ey, points, id);
    }
    void setVirtualPolygonWall(int type, int sx, int sy, int ex, int ey, const char* points) {
        m_path.setVirtualPolygonWall(type, sx, sy, ex, ey, points);
    }
    void deletePolygonWall(int id) { m_path.deletePolygonWall(id); }

    // Reads the file into a buffer the map keeps; nothing reads it further.
    void loadWallInfo(const char* path);
    static bool isFileExist(const char* path);
    static void generateResKey(char* buffer, int id);
    bool isWallAtCoor(const stage::Point&) const { return false; }
    void pause() {}
    void resume() {}
    // The debug overlays, once loading is complete.
    void draw() override;
    // Tile pictures still being decoded (for tiles shown or already gone).
    int pendingTiles() const { return static_cast<int>(m_pendingTiles.size()); }

private:
    bool fail();
    bool parseBaseInfo();
    bool parseRes();
    bool parseGrid();
    bool parseWall();
    void addCellSprite(QuarnMapLayer* layer, const QuarnCell& cell);
    stage::Node* lensNode() const;
    void refreshMapRes(float wx, float wy);
    void tileRange(float x, float y, int& c0, int& r0, int& c1, int& r1) const;
    void removeTile(int index);
    void addTile(int col, int row);
    void tileLoaded(stage::Sprite* tile, int index, stage::Texture2D* texture);
    void drawOverlays();

    std::vector<unsigned char> m_file;
    QuarnMapReader m_reader;
    std::string m_filePath;
    std::vector<unsigned char> m_wallInfoFile;

    bool m_baseInfoReady = false, m_resDone = false, m_gridsDone = false, m_wallsDone = false;
    bool m_complete = false;
    int m_loadState = 1;
    int m_step = 1, m_totalSteps = 20;
    size_t m_resLoaded = 0;

    bool m_tiled = false;
    int m_mapType = 0;
    int m_tileColumns = 0, m_tileRows = 0, m_tileWidth = 0, m_tileHeight = 0;
    int m_cellWidth = 0, m_cellHeight = 0;
    int m_wallColumns = 0, m_wallRows = 0, m_wallCellWidth = 0, m_wallCellHeight = 0;
    int m_originX = 0, m_mapHeight = 0;
    int m_edgeUp = 0, m_edgeDown = 0, m_edgeLeft = 0, m_edgeRight = 0;
    int m_realWidth = 0, m_realHeight = 0;
    std::vector<unsigned char> m_walls;

    stage::Dictionary* m_textures = nullptr; // "RES_<id>" -> texture
    std::vector<std::string> m_tilePaths;
    QuarnMapLayer* m_layers[kQuarnMapLayerCount] = {};
    stage::Layer* m_topLayer = nullptr;

    stage::Size m_winSize, m_loadWinSize;
    stage::Point m_lastLoadOrigin{-1, -1};
    stage::Point m_lensCentre;
    stage::Point m_offset;
    bool m_asyncLoading = false;
    // Tile index -> the sprite waiting for its picture. Loads outlive the map: their
    // callbacks find it through m_self, cleared when the map goes.
    std::vector<std::pair<int, stage::Sprite*>> m_pendingTiles;
    std::shared_ptr<QuarnMap*> m_self;

    QnPath m_path;
};
