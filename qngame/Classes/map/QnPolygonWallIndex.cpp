#include "map/QnPolygonWallIndex.h"

#include "map/QnPolygonWall.h"

#include <algorithm>

namespace {
// Cells per side grow with the square root of the wall count, up to this.
constexpr int kMaxSide = 64;
// Bounds are widened by this much so that points on a cell border reach both cells.
constexpr double kMargin = 1.0;
} // namespace

void QnPolygonWallIndex::build(const _QN_MAP_POLYGON_WALL_STRUCT* slots, int count) {
    m_used.clear();
    for (int s = 0; s < count; ++s)
        if (slots[s].in_use)
            m_used.push_back(static_cast<unsigned short>(s));
    m_walls = static_cast<int>(m_used.size());
    m_seen.assign(static_cast<size_t>(count), 0);
    m_query = 0;
    if (m_walls == 0)
        return;
    double maxX = 0, maxY = 0;
    bool first = true;
    for (int s : m_used) {
        const double x0 = std::min(slots[s].sx, slots[s].ex),
                     x1 = std::max(slots[s].sx, slots[s].ex);
        const double y0 = std::min(slots[s].sy, slots[s].ey),
                     y1 = std::max(slots[s].sy, slots[s].ey);
        m_min_x = first ? x0 : std::min(m_min_x, x0);
        m_min_y = first ? y0 : std::min(m_min_y, y0);
        maxX = first ? x1 : std::max(maxX, x1);
        maxY = first ? y1 : std::max(maxY, y1);
        first = false;
    }
    const int side = std::min(kMaxSide, static_cast<int>(std::ceil(std::sqrt(m_walls))) * 2);
    m_columns = m_rows = side;
    m_cell_w = std::max(1.0, (maxX - m_min_x) / side);
    m_cell_h = std::max(1.0, (maxY - m_min_y) / side);

    // Two passes: count the walls of each cell, then place them in slot order.
    std::vector<int> counts(static_cast<size_t>(side) * side + 1, 0);
    auto cover = [&](int s, auto&& each) {
        const int c0 = column(std::min(slots[s].sx, slots[s].ex)),
                  c1 = column(std::max(slots[s].sx, slots[s].ex));
        const int r0 = row(std::min(slots[s].sy, slots[s].ey)),
                  r1 = row(std::max(slots[s].sy, slots[s].ey));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                each(r * side + c);
    };
    for (int s : m_used)
        cover(s, [&](int cell) { ++counts[cell + 1]; });
    m_start.assign(counts.size(), 0);
    for (size_t i = 1; i < counts.size(); ++i)
        m_start[i] = m_start[i - 1] + counts[i];
    m_slots.assign(static_cast<size_t>(m_start.back()), 0);
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    for (int s : m_used)
        cover(s, [&](int cell) { m_slots[fill[cell]++] = static_cast<unsigned short>(s); });
}

int QnPolygonWallIndex::column(double x) const {
    const double c = std::floor((x - m_min_x) / m_cell_w);
    return static_cast<int>(std::min(std::max(c, 0.0), m_columns - 1.0));
}

int QnPolygonWallIndex::row(double y) const {
    const double r = std::floor((y - m_min_y) / m_cell_h);
    return static_cast<int>(std::min(std::max(r, 0.0), m_rows - 1.0));
}

void QnPolygonWallIndex::rowSpan(double ax, double ay, double bx, double by, int r, int& c0,
                                 int& c1) const {
    // Clip the segment to the row's band, widened a little, and take its x extent there.
    // Cells at the grid's rim reach out to infinity (the clamping in column and row).
    const double lo = r == 0 ? -INFINITY : m_min_y + r * m_cell_h - kMargin;
    const double hi = r == m_rows - 1 ? INFINITY : m_min_y + (r + 1) * m_cell_h + kMargin;
    double x0 = std::fmin(ax, bx), x1 = std::fmax(ax, bx);
    if (ay != by) {
        const double t0 = std::clamp((lo - ay) / (by - ay), 0.0, 1.0);
        const double t1 = std::clamp((hi - ay) / (by - ay), 0.0, 1.0);
        const double xa = ax + (bx - ax) * t0, xb = ax + (bx - ax) * t1;
        x0 = std::fmin(xa, xb);
        x1 = std::fmax(xa, xb);
    }
    c0 = column(x0 - kMargin);
    c1 = column(x1 + kMargin);
}

const unsigned short* QnPolygonWallIndex::atPoint(double x, double y, int& count) const {
    if (m_walls == 0 || !std::isfinite(x) || !std::isfinite(y)) {
        count = 0;
        return nullptr;
    }
    const int cell = row(y) * m_columns + column(x);
    count = m_start[cell + 1] - m_start[cell];
    return m_slots.data() + m_start[cell];
}
