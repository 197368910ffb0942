#pragma once
// The path finder embedded in every map: the movement geometry (frame, edges, wall grid,
// polygon walls and the tests built on them) and the path searches over it (A* over
// the wall grid, or routes over waypoints). Used from the scene-graph thread only.
#include "map/QnCellSearch.h"
#include "map/QnPathTable.h"
#include "map/QnPolygonWall.h"
#include "map/QnWallGrid.h"
#include "map/QnWaypointGraph.h"
#include "map/QnWaypointRoute.h"
#include "map/QnWaypointSearch.h"

#include "stage/base/Geometry.h"

#include <cstddef>
#include <vector>

class QnPath {
public:
    // Frame and grid.

    // Tile columns and rows are taken as 1: the grid spans map width x map height.
    // False (log line, not ready) for a negative edge or an absurd grid.
    bool setBaseInfo(int type, int mapWidth, int mapHeight, int tileColumns, int tileRows,
                     int wallCellWidth, int wallCellHeight, int edgeUp, int edgeDown, int edgeLeft,
                     int edgeRight, int realWidth, int realHeight);
    bool isReady() const { return m_ready; }
    bool is25Mode() const { return m_grid.is25Mode(); }
    const QnWallGrid& wallGrid() const { return m_grid; }
    int getRealWidth() const { return m_real_width; }
    int getRealHeight() const { return m_real_height; }

    void getWallGridIndexByCoor(const stage::Point& point, int& col, int& row) const;
    void getWallstartPos(int col, int row, stage::Point& point) const;
    bool isPointOutEdge(const stage::Point& point) const;
    bool isPathLegle(int col, int row, int mask) const {
        return m_grid.isPathLegle(col, row, mask);
    }
    bool isPointAcross(const stage::Point& point, int mask) const;
    void setWallInfo(int type, int sx, int sy, int ex, int ey);

    // Polygon walls.

    void setPolygonWall(int type, int sx, int sy, int ex, int ey, const char* points, int id);
    void setVirtualPolygonWall(int type, int sx, int sy, int ex, int ey, const char* points);
    void deletePolygonWall(int id);
    _QN_MAP_POLYGON_WALL_STRUCT* getPolygonWallNode() { return m_polygon_walls.freeSlot(); }
    _QN_MAP_POLYGON_WALL_STRUCT* getVirtualPolygonWallNode() { return m_virtual_walls.freeSlot(); }
    const QnPolygonWallTable& polygonWalls() const { return m_polygon_walls; }
    const QnPolygonWallTable& virtualPolygonWalls() const { return m_virtual_walls; }

    // Tests.

    // 0 outside, 1 inside, 2 on the boundary of a polygon of `table`. A hit in the
    // polygon walls is remembered for getWallBorderPoints.
    int pointInPolygon(const stage::Point& point, const QnPolygonWallTable& table, int mask);
    bool isConnected(const stage::Point& a, const stage::Point& b,
                     const QnPolygonWallTable& table) const;
    static bool MalSceneIsLinesegIntersect(const stage::Point& a, const stage::Point& b,
                                           const stage::Point& c, const stage::Point& d);
    bool pointCollisionDetection(const stage::Point& point, int mask);
    bool lineCollisionDetection(const stage::Point& a, const stage::Point& b, int mask) const;
    bool virtualLinesegJudge(const stage::Point& a, const stage::Point& b) const;
    bool virtualPointJudge(const stage::Point& point);
    void getWallBorderPoints(const stage::Point& from, const stage::Point& to, stage::Point& before,
                             stage::Point& start, stage::Point& end, stage::Point& after,
                             int mask) const;
    bool isConnectedByLinePoint(const stage::Point& a, const stage::Point& b, int mask);
    int getLinePoints(const stage::Point& from, const stage::Point& to, int* xs, int* ys, int limit,
                      int mask) const;
    bool getClosestAcrossPoint(const stage::Point& centre, stage::Point& result, int step,
                               int maxRadius, int mask) const;
    int lastPolygonIndex() const { return m_last_polygon_index; }

    // Search settings.

    void setSearchPathWay(int way);
    bool isCellSearchPath() const { return m_search_way == 0; }
    void setWayPointSearchOptimal(bool optimal) { m_search_optimal = optimal; }
    void setWayPointSearchByTable(int byTable) { m_search_by_table = byTable != 0; }
    // The table is consulted only when the setting is on and a table built for the
    // current waypoints is loaded.
    bool usesPathTable() const;

    // Waypoints.

    void addWayPoint(const stage::Point& point);
    void setWayPoint(const char* points);
    void calWayPointConnectInfo();
    const QnWaypointGraph& wayPoints() const { return m_waypoints; }
    int findNearestWayPoint(const stage::Point& point) const;
    void findWayPointsConnectPoint(const stage::Point& point,
                                   _QN_MAP_WAYPOINT_CONN_STRUCT& record) const;
    float calWayPointDistance(int a, int b) const { return m_waypoints.distance(a, b); }
    float calPointWayPointDistance(const stage::Point& point, int a) const;
    // Routes between two waypoints; the result is left in getWayPointRoute().
    bool searchWayPointPath(int a, int b);
    bool searchWayPointPathTable(int a, int b);
    const QnWaypointRoute& getWayPointRoute() const { return m_route; }
    // Reads a path table file (layout in QnPathTable.h). An empty path unloads the table.
    bool loadWayPointPathTableData(const char* path);
    bool loadWayPointPathTableBuffer(const unsigned char* data, size_t size);

    // Search and result.

    bool searchPath(const stage::Point& start, const stage::Point& end, int mask);
    int getPathSteps() const { return m_path_steps; }
    int getPathInfo(const int** xs, const int** ys) const;

private:
    struct FloatPoint {
        float x, y;
    };

    void freePath();
    void setPath(const std::vector<FloatPoint>& points);
    bool cellSearchPath(const stage::Point& start, const stage::Point& end, int mask);
    void generatePath(const std::vector<QnGridCell>& chain, FloatPoint start, FloatPoint end);
    void pathOptimization(int mask);
    bool waypointsSearchPath(const stage::Point& start, const stage::Point& end);
    void waypointsGeneratePath();
    bool searchPathByNearestWayPoint(const stage::Point& start, const stage::Point& end);
    bool searchPathByOptimalWayPointPath(const stage::Point& start, const stage::Point& end);
    bool searchRoute(int a, int b);
    void setFinalList(const stage::Point& start, const QnWaypointRoute& route,
                      const stage::Point& end);

    bool m_ready = false;
    int m_real_width = 0, m_real_height = 0;
    QnWallGrid m_grid;
    QnPolygonWallTable m_polygon_walls;
    QnPolygonWallTable m_virtual_walls;
    int m_last_polygon_index = -1;

    int m_search_way = 0;
    bool m_search_optimal = true;
    bool m_search_by_table = false;

    QnWaypointGraph m_waypoints;
    QnWaypointSearch m_waypoint_search;
    QnPathTable m_path_table;
    QnWaypointRoute m_route;
    _QN_MAP_WAYPOINT_CONN_STRUCT m_start_conn, m_end_conn;
    std::vector<FloatPoint> m_final_points;

    QnCellSearch m_cell_search;
    std::vector<QnGridCell> m_chain;
    int m_path_steps = -1;
    std::vector<int> m_path_x, m_path_y;
};
