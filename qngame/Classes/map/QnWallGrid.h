#pragma once
// The wall grid of a map: one byte of wall-type bits per cell, square or 2.5D diamond
// cells, rows counted from the top of the map, and the playable edges. A cell blocks
// a mover when its bits outside the mover's mask are not zero.
#include <cstdint>
#include <vector>

struct QnGridCell {
    int col = 0, row = 0;
    bool operator==(const QnGridCell& o) const { return col == o.col && row == o.row; }
};

class QnWallGrid {
public:
    // Neighbour directions in search order, and their number.
    static constexpr int kDirections = 8;
    static constexpr int kNeighbourDx[kDirections] = {0, 0, -1, 1, -1, 1, 1, -1};
    static constexpr int kNeighbourDy[kDirections] = {-1, 1, 0, 0, -1, -1, 1, 1};
    // Largest cell count and cell side a map may ask for; larger values come only from
    // broken files and are refused.
    static constexpr long kMaxCells = 1L << 24;
    static constexpr int kMaxCellSide = 1 << 16;

    // Sets the frame and a fresh zeroed grid of (mapWidth / cellWidth) x (mapHeight /
    // cellHeight) cells. A cell side of 0 gives an empty grid. False (log line, grid
    // emptied) for a negative edge or a grid beyond the limits above.
    bool reset(int type, int mapWidth, int mapHeight, int cellWidth, int cellHeight, int edgeUp,
               int edgeDown, int edgeLeft, int edgeRight);

    bool is25Mode() const { return m_type == 1; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int cellWidth() const { return m_cell_width; }
    int cellHeight() const { return m_cell_height; }
    int stepCost(int direction) const { return m_step_cost[direction]; }
    unsigned char cellBits(int col, int row) const { return m_cells[index(col, row)]; }

    void indexByCoor(float x, float y, int& col, int& row) const;
    // Top-left corner (square) or top vertex (diamond) of a cell, in map coordinates.
    void startPos(int col, int row, float& x, float& y) const;
    // Where a path through the cell runs: its centre, halves by integer division.
    void cellCentre(int col, int row, int& x, int& y) const;

    bool isPointOutEdge(float x, float y) const {
        return x < m_map_edge_left || x > m_map_edge_right || y < m_map_edge_down ||
               y > m_map_edge_up;
    }
    bool isInside(int col, int row) const {
        return col >= 0 && row >= 0 && col < m_columns && row < m_rows;
    }
    // In the grid, its start position inside the edges, and not blocking.
    bool isPathLegle(int col, int row, int mask) const {
        if (!isInside(col, row))
            return false;
        const long i = index(col, row);
        return m_start_inside[i] && (m_cells[i] & ~mask) == 0;
    }
    // A cell outside the grid counts as blocking.
    bool isCellBlocked(int col, int row, int mask) const {
        return !isInside(col, row) || (m_cells[index(col, row)] & ~mask) != 0;
    }
    bool isPointAcross(float x, float y, int mask) const;

    void setWallInfo(int type, int sx, int sy, int ex, int ey);

    // Walks the integer pixels from -> to (Bresenham on the major axis). -1 when the walk
    // enters a cell that is not legal or squeezes diagonally between two blocking cells;
    // otherwise the pixel count. With both arrays given, writes the pixels and stops after
    // `limit` of them.
    int getLinePoints(float fromX, float fromY, float toX, float toY, int* xs, int* ys, int limit,
                      int mask) const;
    // Probes circles of radius step, 2 step, ... up to maxRadius around the centre for the
    // first point that isPointAcross accepts.
    bool getClosestAcrossPoint(float cx, float cy, float& rx, float& ry, int step, int maxRadius,
                               int mask) const;

    // Changes whenever the frame or a wall changes; unique across all grids, so that a
    // cache keyed on it never mistakes one grid for another.
    uint64_t revision() const { return m_revision; }

    int edgeUp() const { return m_map_edge_up; }
    int edgeDown() const { return m_map_edge_down; }
    int edgeLeft() const { return m_map_edge_left; }
    int edgeRight() const { return m_map_edge_right; }
    int mapWidth() const { return m_map_width; }
    int mapHeight() const { return m_map_height; }

private:
    long index(int col, int row) const { return static_cast<long>(row) * m_columns + col; }
    void clear();
    void computeReach();
    // Pixel walk step: false when moving from cell a to cell b is refused.
    bool mayEnter(int fromCol, int fromRow, int toCol, int toRow, int mask) const;

    void touch();

    uint64_t m_revision = 0;
    int m_type = 0;
    int m_map_width = 0, m_map_height = 0;
    int m_cell_width = 0, m_cell_height = 0;
    int m_columns = 0, m_rows = 0;
    int m_origin_x = 0; // the path finder's frame starts at x = 0
    int m_map_edge_up = 0, m_map_edge_down = 0, m_map_edge_left = 0, m_map_edge_right = 0;
    int m_step_cost[kDirections] = {};
    std::vector<unsigned char> m_cells;
    // Per cell: whether its start position lies inside the edges (fixed with the frame).
    std::vector<unsigned char> m_start_inside;
    // The edges clipped to the grid's extent; empty when they do not meet.
    bool m_reach_empty = true;
    double m_reach_min_x = 0, m_reach_max_x = 0, m_reach_min_y = 0, m_reach_max_y = 0;
};
