// The cell search keeps its costs in the grid's cell words above a base that drops with
// each search; on grids whose costs take most of the words' range, the base runs out
// every search or every other one, and the costs must come back as none each time.
#include "LiteralCellSearch.h"
#include "PathTestSupport.h"

#include "map/QnCellSearch.h"
#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

TEST(CellSearchCostBase, SearchesMatchTheLinkedListsWhenTheBaseRunsOut) {
    // Cells of 4096 units: a diagonal step costs 57,926, so 106 x 106 cells with few
    // walls come near the 2^30 that the words hold, and with a quarter walled near half
    // of it.
    const int kSide = 106, kCell = 4096;
    struct Case {
        const char* name;
        int wallShare; // percent
    } cases[] = {{"a base each search", 8}, {"a base every other search", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(9);
        std::unique_ptr<QnPath> path(new QnPath());
        const int side = kSide * kCell;
        ASSERT_TRUE(
            path->setBaseInfo(0, side, side, 1, 1, kCell, kCell, side, 0, 0, side, side, side));
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col)
                if (static_cast<int>(rng() % 100) < c.wallShare)
                    wallCell(*path, col, row, 1);
        const QnWallGrid& grid = path->wallGrid();
        auto legalCell = [&] {
            for (;;) {
                const QnGridCell cell{static_cast<int>(rng() % kSide),
                                      static_cast<int>(rng() % kSide)};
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
