/*
 * Keeps a map as a grid of cells whose bytes hold wall bits, and answers whether a point, a step
 * or a line may pass under a mask of bits to ignore. Cells are upright rectangles or, in 2.5 mode,
 * diamonds; indexByCoor and startPos convert between map coordinates and cell indices for both,
 * with row 0 at the top and y growing upward. A successful reset has to come before setWallInfo,
 * and it also prepares the step costs and the reach that bounds getClosestAcrossPoint. Clearing
 * the grid or adding walls calls touch, which gives it a new revision.
 */
#include "map/QnWallGrid.h"

#include "map/QnTruncate.h"

#include "stage/base/Assert.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {
const char* kTag = "QnPath";

int sign(long long v) {
    return (v > 0) - (v < 0);
}
} // namespace

constexpr int QnWallGrid::kNeighbourDx[];
constexpr int QnWallGrid::kNeighbourDy[];

// The counter is shared by all grids, so two grids, or two states of one grid, do not get the same
// revision. It is atomic so that grids on different threads can draw from it.
void QnWallGrid::touch() {
    static std::atomic<uint64_t> s_revisions(0);
    m_revision = ++s_revisions;
}

// Sizes and edges keep their old values; the zero column and row counts and the empty reach are
// what mark the grid as unusable.
void QnWallGrid::clear() {
    touch();
    m_columns = m_rows = 0;
    m_reach_empty = true;
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_start_inside.clear();
    m_start_inside.shrink_to_fit();
}

// The old grid is dropped before the checks, so a refused reset leaves an empty one. Sizes that
// are zero or negative are not refused: they give a grid without cells and still return true.
bool QnWallGrid::reset(int type, int mapWidth, int mapHeight, int cellWidth, int cellHeight,
                       int edgeUp, int edgeDown, int edgeLeft, int edgeRight) {
    clear();
    if (!(edgeUp >= 0 && edgeDown >= 0 && edgeLeft >= 0 && edgeRight >= 0)) {
        stage::logPrint(stage::LOG_ERROR, kTag,
                        "base info refused, edges %d %d %d %d, cause:m_map_edge_up >= 0 && "
                        "m_map_edge_down >= 0 && m_map_edge_left >= 0 && m_map_edge_right >= 0",
                        edgeUp, edgeDown, edgeLeft, edgeRight);
        return false;
    }
    if (cellWidth > kMaxCellSide || cellHeight > kMaxCellSide) {
        stage::logPrint(stage::LOG_ERROR, kTag, "base info refused, wall cell of %d x %d",
                        cellWidth, cellHeight);
        return false;
    }
    const bool usable = cellWidth > 0 && cellHeight > 0 && mapWidth > 0 && mapHeight > 0;
    // Integer division drops a partial cell at the far side: a width of 1000 with cells of 64
    // gives 15 columns and leaves 40 units uncovered.
    const int columns = usable ? mapWidth / cellWidth : 0;
    const int rows = usable ? mapHeight / cellHeight : 0;
    if (static_cast<long>(columns) * rows > kMaxCells) {
        stage::logPrint(stage::LOG_ERROR, kTag, "base info refused, wall grid of %d x %d cells",
                        columns, rows);
        return false;
    }
    m_type = type;
    m_map_width = mapWidth;
    m_map_height = mapHeight;
    m_cell_width = cellWidth;
    m_cell_height = cellHeight;
    m_map_edge_up = edgeUp;
    m_map_edge_down = edgeDown;
    m_map_edge_left = edgeLeft;
    m_map_edge_right = edgeRight;

    const double w = cellWidth, h = cellHeight;
    // Costs are ten times the step length, truncated, which keeps one decimal in an int: a 64 x 32
    // cell has a diagonal of 71.55 and a cost of 715.
    const int diagonal = QnTruncate(std::sqrt(w * w + h * h) * 10);
    if (is25Mode()) {
        // In 2.5 mode a step along one index moves half a cell in both x and y, so a 64 x 32 cell
        // costs 357. A step along both indices moves a full cell height or width, 320 or 640.
        const int side = QnTruncate(std::sqrt((w * w + h * h) / 4) * 10);
        const int costs[kDirections] = {side,
                                        side,
                                        side,
                                        side,
                                        QnTruncate(h * 10),
                                        QnTruncate(w * 10),
                                        QnTruncate(h * 10),
                                        QnTruncate(w * 10)};
        std::copy(costs, costs + kDirections, m_step_cost);
    } else {
        const int costs[kDirections] = {
            QnTruncate(h * 10), QnTruncate(h * 10), QnTruncate(w * 10), QnTruncate(w * 10),
            diagonal,           diagonal,           diagonal,           diagonal};
        std::copy(costs, costs + kDirections, m_step_cost);
    }

    m_columns = columns;
    m_rows = rows;
    m_cells.assign(static_cast<size_t>(columns) * rows, 0);
    m_start_inside.assign(m_cells.size(), 0);
    // Caches the edge test of each cell's start corner, not of its whole area. startPos and the
    // edge test read the fields set above, so this has to stay after them.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            float x, y;
            startPos(col, row, x, y);
            m_start_inside[index(col, row)] = !isPointOutEdge(x, y);
        }
    }
    computeReach();
    return true;
}

// Bounds the grid and clips it to the edges. For diamonds this is the box around the whole grid:
// 10 columns and 6 rows of 64 x 32 run from x -192 to 320 and 256 deep, before the origin is
// added. The box may hold points outside the grid but misses none inside it.
void QnWallGrid::computeReach() {
    if (m_columns == 0 || m_rows == 0) {
        m_reach_empty = true;
        return;
    }
    double minX, maxX, depth;
    if (is25Mode()) {
        minX = -static_cast<double>(m_rows) * m_cell_width / 2;
        maxX = static_cast<double>(m_columns) * m_cell_width / 2;
        depth = (static_cast<double>(m_columns) + m_rows) * m_cell_height / 2;
    } else {
        minX = 0;
        maxX = static_cast<double>(m_columns) * m_cell_width;
        depth = static_cast<double>(m_rows) * m_cell_height;
    }
    m_reach_min_x = std::max(minX + m_origin_x, static_cast<double>(m_map_edge_left));
    m_reach_max_x = std::min(maxX + m_origin_x, static_cast<double>(m_map_edge_right));
    m_reach_min_y = std::max(m_map_height - depth, static_cast<double>(m_map_edge_down));
    m_reach_max_y = std::min(static_cast<double>(m_map_height), static_cast<double>(m_map_edge_up));
    m_reach_empty = m_reach_min_x > m_reach_max_x || m_reach_min_y > m_reach_max_y;
}

// The inverse of startPos. In 2.5 mode col is yr/h + xr/w and row is yr/h - xr/w: with 64 x 32
// cells, xr 64 and yr 48 give 2.5 and 0.5, so cell (2, 0). Flooring keeps points just outside at
// -1 instead of pulling them into cell 0. The result is not limited to the grid, so callers must
// check it.
void QnWallGrid::indexByCoor(float x, float y, int& col, int& row) const {
    if (m_cell_width <= 0 || m_cell_height <= 0) {
        col = row = -1;
        return;
    }
    const double w = m_cell_width, h = m_cell_height;
    const double xr = static_cast<double>(x) - m_origin_x;
    const double yr = static_cast<double>(m_map_height) - y;
    if (is25Mode()) {
        col = QnFloor((w * yr + h * xr) / (w * h));
        row = QnFloor((w * yr - h * xr) / (w * h));
    } else {
        col = QnFloor(xr / w);
        row = QnFloor(yr / h);
    }
}

// Gives the top left corner of a rectangular cell, or the top corner of a diamond.
void QnWallGrid::startPos(int col, int row, float& x, float& y) const {
    double px, py;
    if (is25Mode()) {
        px = (static_cast<double>(col) - row) * m_cell_width / 2;
        py = (static_cast<double>(col) + row) * m_cell_height / 2;
    } else {
        px = static_cast<double>(col) * m_cell_width;
        py = static_cast<double>(row) * m_cell_height;
    }
    x = static_cast<float>(px + m_origin_x);
    y = static_cast<float>(m_map_height - py);
}

void QnWallGrid::cellCentre(int col, int row, int& x, int& y) const {
    float sx, sy;
    startPos(col, row, sx, sy);
    // A diamond's top corner already lies on its vertical centre line, so only rectangles move by
    // half a width.
    const int halfW = is25Mode() ? 0 : m_cell_width / 2;
    x = QnTruncate(static_cast<double>(sx) + halfW);
    y = QnTruncate(static_cast<double>(sy) - m_cell_height / 2);
}

bool QnWallGrid::isPointAcross(float x, float y, int mask) const {
    if (isPointOutEdge(x, y))
        return false;
    int col, row;
    indexByCoor(x, y, col, row);
    // A bit outside the mask blocks: a cell holding 5 is closed under mask 4, because bit 1
    // remains, and open under mask 5. The inside test must come first, as it guards the array
    // access.
    return isInside(col, row) && (m_cells[index(col, row)] & ~mask) == 0;
}

// Rows grow as y falls, so (sx, sy) has to be the upper left corner; with the corners reversed the
// loops run over nothing. Bits are added to those present, so overlapping walls accumulate.
void QnWallGrid::setWallInfo(int type, int sx, int sy, int ex, int ey) {
    int c0, r0, c1, r1;
    indexByCoor(static_cast<float>(sx), static_cast<float>(sy), c0, r0);
    indexByCoor(static_cast<float>(ex), static_cast<float>(ey), c1, r1);
    // Must precede the clamping, which would otherwise pull the start of a wall lying wholly off
    // the grid to 0.
    if (c1 < 0 || r1 < 0)
        return;
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, m_columns - 1);
    r1 = std::min(r1, m_rows - 1);
    const unsigned char bits = static_cast<unsigned char>(type);
    touch();
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col < c1; ++col)
            m_cells[index(col, row)] |= bits;
}

bool QnWallGrid::mayEnter(int fromCol, int fromRow, int toCol, int toRow, int mask) const {
    if (!isPathLegle(toCol, toRow, mask))
        return false;
    // A diagonal step is refused only when both cells beside it are blocked: from (2, 2) to (3, 3)
    // these are (3, 2) and (2, 3). One open cell is enough to pass.
    if (fromCol != toCol && fromRow != toRow && isCellBlocked(toCol, fromRow, mask) &&
        isCellBlocked(fromCol, toRow, mask))
        return false;
    return true;
}

// Returns the number of pixels visited, or -1 when a cell refuses entry. Without both arrays it
// only counts and ignores limit; with them it stops once limit pixels are stored. After a refusal
// the arrays still hold the pixels before it.
int QnWallGrid::getLinePoints(float fromX, float fromY, float toX, float toY, int* xs, int* ys,
                              int limit, int mask) const {
    // Without a grid no cell is legal, and the walk below could not stop early.
    if (m_columns == 0 || m_rows == 0)
        return -1;
    // The walk uses 64 bits because the difference of two clamped ints can exceed the int range.
    long long x0 = QnTruncate(fromX), y0 = QnTruncate(fromY);
    const long long x1 = QnTruncate(toX), y1 = QnTruncate(toY);
    const bool record = xs && ys;
    if (record && limit < 1)
        return 0;
    int count = 0;
    int col = 0, row = 0;
    // Visits one pixel: false when the walk must stop (refused, or the arrays are full).
    bool refused = false;
    auto visit = [&](long long px, long long py) {
        int c, r;
        indexByCoor(static_cast<float>(px), static_cast<float>(py), c, r);
        // Only a change of cell is tested. The first pixel is accepted unchecked, so a line may
        // start inside a wall and leave it.
        if (count > 0 && (c != col || r != row) && !mayEnter(col, row, c, r, mask)) {
            refused = true;
            return false;
        }
        col = c;
        row = r;
        if (record) {
            xs[count] = static_cast<int>(px);
            ys[count] = static_cast<int>(py);
        }
        ++count;
        return !(record && count >= limit);
    };

    // Straight lines start no lower than 0 on the axis they run along.
    if (x0 == x1)
        y0 = std::max(y0, 0LL);
    else if (y0 == y1)
        x0 = std::max(x0, 0LL);
    // Bresenham: one unit along the major axis per pixel, the minor axis following.
    const long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int sx = sign(x1 - x0), sy = sign(y1 - y0);
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // Starting at half the major length centres the minor steps: for dx 5 and dy 2 the y values
    // are 0, 0, 1, 1, 2, 2. Both ends are visited, so a line has major + 1 pixels.
    long long err = major / 2, x = x0, y = y0;
    for (long long i = 0;; ++i) {
        if (!visit(x, y) || i == major)
            break;
        (xMajor ? x : y) += xMajor ? sx : sy;
        err -= minor;
        if (err < 0) {
            (xMajor ? y : x) += xMajor ? sy : sx;
            err += major;
        }
    }
    return refused ? -1 : count;
}

// Probes circles of growing radius and takes the first open point, so the answer is nearest only
// to within the step and the probe order. The centre itself is not tested, and rx and ry stay
// unchanged on failure.
bool QnWallGrid::getClosestAcrossPoint(float cx, float cy, float& rx, float& ry, int step,
                                       int maxRadius, int mask) const {
    // A step of 0 would divide by zero below, and the radius would not grow.
    STAGE_ASSERT(step >= 1, "radius step >= 1");
    if (m_reach_empty)
        return false;
    // Circles that lie wholly outside the region where points can be across (the edges
    // clipped to the grid) find nothing: the search starts at the first circle that
    // may reach the region and stops after the last, which gives the same answer with
    // work bounded by the region's size however far away the centre lies. Probes sit
    // within a unit or two of their circle, plus the rounding of far coordinates.
    const double nearX = std::max({m_reach_min_x - cx, cx - m_reach_max_x, 0.0});
    const double nearY = std::max({m_reach_min_y - cy, cy - m_reach_max_y, 0.0});
    const double farX = std::max(std::fabs(cx - m_reach_min_x), std::fabs(cx - m_reach_max_x));
    const double farY = std::max(std::fabs(cy - m_reach_min_y), std::fabs(cy - m_reach_max_y));
    const double reach = std::sqrt(farX * farX + farY * farY);
    const double slack = 4 + 1e-6 * (std::fabs(cx) + std::fabs(cy) + reach);
    const double nearest = std::sqrt(nearX * nearX + nearY * nearY) - slack;
    // Rounding down to a multiple of step keeps the radii a search from step itself would use:
    // step 8 and nearest 100 start at 96.
    const long long first = nearest > step ? static_cast<long long>(nearest / step) * step : step;
    for (long long r = first; r <= maxRadius && r <= reach + slack; r += step) {
        // Midpoint circle: i and y trace one eighth and the probes mirror it. Radius 3 gives (0,
        // 3), (1, 3) and (2, 2).
        double decision = 1.25 - static_cast<double>(r);
        long long y = r;
        for (long long i = 0; i <= y; ++i) {
            const long long probes[8][2] = {{i, -y}, {i, y}, {-i, -y}, {-i, y},
                                            {y, -i}, {y, i}, {-y, -i}, {-y, i}};
            for (const auto& p : probes) {
                const float px = static_cast<float>(cx + p[0]);
                const float py = static_cast<float>(cy + p[1]);
                if (isPointAcross(px, py, mask)) {
                    rx = px;
                    ry = py;
                    return true;
                }
            }
            if (decision >= 0) {
                decision += 2.0 * (i - y) + 5;
                --y;
            } else {
                decision += 2.0 * i + 3;
            }
        }
    }
    return false;
}
