// The cell search keeps its costs in the grid's cell words above a base that drops with
// each search; on grids whose costs take most of the words' range, the base runs out
// every search or every other one, and the costs must come back as none each time. On
// grids whose costs do not fit the words at all, the costs sit in an array beside them,
// which each search must leave as it found it.
#include "LiteralCellSearch.h"
#include "PathTestSupport.h"

#include "map/QnCellSearch.h"
#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

TEST(CellSearchCostBase, SearchesMatchTheLinkedListsWhenTheBaseRunsOut) {
    // The search counts costs in the step costs' greatest common divisor, which is 1
    // for these cell sides. Cells of 4094 units: a diagonal step costs 57,897, so 106 x
    // 106 cells with few walls come near the 2^30 that the words hold, and with a
    // quarter walled near half of it. Cells of 16386 units: a diagonal step costs
    // 231,733, and 74 x 74 cells with few walls go past 2^30 while staying below 2^31.
    // A search that makes few nodes gives its part of the base back; a wall across the
    // middle, open only in the last column, makes searches between the halves long, so
    // that they keep theirs and the base runs out.
    struct Case {
        const char* name;
        int cells, cellSide;
        int wallShare; // percent
        bool across;
    } cases[] = {{"a base each search", 106, 4094, 8, true},
                 {"a base every other search", 106, 4094, 25, true},
                 {"short searches give the base back", 106, 4094, 8, false},
                 {"costs beside the words", 74, 16386, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(9);
        std::unique_ptr<QnPath> path(new QnPath());
        const int side = c.cells * c.cellSide;
        ASSERT_TRUE(path->setBaseInfo(0, side, side, 1, 1, c.cellSide, c.cellSide, side, 0, 0, side,
                                      side, side));
        for (int row = 0; row < c.cells; ++row)
            for (int col = 0; col < c.cells; ++col)
                if (static_cast<int>(rng() % 100) < c.wallShare || (c.across && row == c.cells / 2))
                    wallCell(*path, col, row, 1);
        const QnWallGrid& grid = path->wallGrid();
        auto legalCell = [&] {
            for (;;) {
                const QnGridCell cell{static_cast<int>(rng() % c.cells),
                                      static_cast<int>(rng() % c.cells)};
                if (grid.isPathLegle(cell.col, cell.row, 0))
                    return cell;
            }
        };
        QnCellSearch fast;
        LiteralCellSearch literal;
        std::vector<QnGridCell> fastChain, literalChain;
        for (int q = 0; q < 12; ++q) {
            const QnGridCell start = legalCell(), end = legalCell();
            const bool found = literal.search(grid, start, end, 0, literalChain);
            ASSERT_EQ(fast.search(grid, start, end, 0, fastChain), found) << "query " << q;
            ASSERT_TRUE(fastChain == literalChain) << "query " << q;
        }
    }
}
