// The fast cell search must expand, replace and reconstruct exactly like the sorted
// linked lists it replaced. Both run on the same random grids (square and diamond cells,
// several masks, cut edges, walls with gaps, blocked and unreachable ends, starts off
// the grid) and must return the same cells in the same order.
#include "LiteralCellSearch.h"
#include "PathTestSupport.h"

#include "map/QnCellSearch.h"
#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

// The long run (label "slow") compares ten times as many grids.
#ifdef QN_IDENTITY_LONG
#define QN_IDENTITY_GRIDS 30000
#define QN_IDENTITY_TEST FastSearchMatchesLiteralListsOnManyMoreGrids
#define QN_IDENTITY_SEED 77
#else
#define QN_IDENTITY_GRIDS 3000
#define QN_IDENTITY_TEST FastSearchMatchesLiteralListsOnRandomGrids
#define QN_IDENTITY_SEED 20240611
#endif
#define QN_IDENTITY_MAX_SIDE 48

namespace {

const int kMasks[] = {0, 1, 2, 3, 5, 0xF0, 0xFF};
const int kBits[] = {1, 2, 4, 8, 3, 0x10};
const int kSides[] = {2, 4, 8, 12, 16, 24, 32, 48, 65536};

struct Totals {
    long queries = 0, found = 0, failed = 0, longPaths = 0, sameCell = 0;
};

class RandomGrid {
public:
    explicit RandomGrid(std::mt19937& rng) : m_rng(rng) {}

    void build(QnPath& path) {
        const bool diamond = pick(2) == 0;
        const int w = kSides[pick(9)];
        const int h = diamond ? std::max(2, w / 2) : kSides[pick(9)];
        // Huge cells on a grid of some size: costs that need 64 bits.
        const bool wide = std::max(w, h) == kSides[8];
        const int cols = wide ? 60 + pick(10) : 3 + pick(QN_IDENTITY_MAX_SIDE - 2);
        const int rows = wide ? 60 + pick(10) : 3 + pick(QN_IDENTITY_MAX_SIDE - 2);
        const int mapW = cols * w, mapH = rows * h;
        int left = 0, right = mapW, down = 0, up = mapH;
        if (pick(3) == 0) {
            left = pick(mapW / 3 + 1);
            right = mapW - pick(mapW / 3 + 1);
            down = pick(mapH / 3 + 1);
            up = mapH - pick(mapH / 3 + 1);
        }
        ASSERT_TRUE(path.setBaseInfo(diamond ? 1 : 0, mapW, mapH, 1, 1, w, h, up, down, left, right,
                                     mapW, mapH));
        const int density = pick(55);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (pick(100) < density)
                    wallCell(path, c, r, kBits[pick(6)]);
        // Long walls with a gap or two make corridors, detours and sealed rooms.
        for (int k = pick(4); k > 0; --k) {
            const bool across = pick(2) == 0;
            const int at = pick(across ? rows : cols);
            const int gap = pick(across ? cols : rows);
            for (int i = 0; i < (across ? cols : rows); ++i)
                if (i != gap || pick(3) == 0)
                    wallCell(path, across ? i : at, across ? at : i, 1);
        }
    }

    QnGridCell cell(const QnWallGrid& grid, int mask, bool legal) {
        for (int tries = 0; tries < 50; ++tries) {
            QnGridCell c{pick(grid.columns()), pick(grid.rows())};
            if (!legal || grid.isPathLegle(c.col, c.row, mask))
                return c;
        }
        return {pick(grid.columns()), pick(grid.rows())};
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

private:
    std::mt19937& m_rng;
};

std::string describe(const std::vector<QnGridCell>& chain) {
    std::ostringstream out;
    for (const QnGridCell& c : chain)
        out << '(' << c.col << ',' << c.row << ')';
    return out.str();
}

} // namespace

TEST(CellSearchIdentity, QN_IDENTITY_TEST) {
    std::mt19937 rng(QN_IDENTITY_SEED);
    RandomGrid random(rng);
    QnCellSearch fast;
    LiteralCellSearch literal;
    Totals totals;
    std::vector<QnGridCell> fastChain, literalChain;
    for (int gridIndex = 0; gridIndex < QN_IDENTITY_GRIDS; ++gridIndex) {
        std::unique_ptr<QnPath> path(new QnPath());
        random.build(*path);
        const QnWallGrid& grid = path->wallGrid();
        for (int q = 0; q < 4; ++q) {
            const int mask = kMasks[random.pick(7)];
            const int kind = random.pick(10);
            // Mostly legal ends; sometimes any cell (blocked ends), starts off the grid,
            // or one start and end cell.
            QnGridCell start = random.cell(grid, mask, kind != 0);
            QnGridCell end = random.cell(grid, mask, kind != 1);
            if (kind == 2)
                start = {-1, random.pick(grid.rows())};
            if (kind == 4)
                start = {grid.columns() + 1, random.pick(grid.rows())};
            if (kind == 3)
                end = start;
            const bool fastFound = fast.search(grid, start, end, mask, fastChain);
            const bool literalFound = literal.search(grid, start, end, mask, literalChain);
            ASSERT_EQ(fastFound, literalFound) << "grid " << gridIndex << " query " << q;
            ASSERT_EQ(describe(fastChain), describe(literalChain))
                << "grid " << gridIndex << " query " << q << " mask " << mask;
            ++totals.queries;
            if (!fastFound)
                ++totals.failed;
            if (fastFound)
                ++totals.found;
            if (fastChain.size() >= 12)
                ++totals.longPaths;
            if (fastFound && fastChain.size() == 1)
                ++totals.sameCell;
        }
    }
    // The run must have met every kind of outcome and both kinds of replacement.
    EXPECT_GT(totals.found, totals.queries / 3);
    EXPECT_GT(totals.failed, totals.queries / 20);
    EXPECT_GT(totals.longPaths, totals.queries / 10);
    EXPECT_GT(totals.sameCell, 0);
    EXPECT_GT(literal.openReplacements, 1000);
    EXPECT_GT(literal.closedReplacements, 100);
}
