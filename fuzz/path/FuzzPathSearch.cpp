// Random small grids from the input: cell size, kind, edges, walls, mask and the two
// ends. The fast cell search must agree with the linked-list reference, and the full
// search and the movement steps must stay inside their arrays.
#include "LiteralCellSearch.h"

#include "map/QnCellSearch.h"
#include "map/QnMoveStep.h"
#include "map/QnPath.h"

#include "stage/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hands out the input byte by byte and returns 0 once it is used up, so an input of any length
// describes a complete case.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int next() { return m_at < m_size ? m_data[m_at++] : 0; }
    // The cast to int16_t restores the sign: 0xFFFF becomes -1, and the range is -32768 to 32767.
    int signedWord() { return static_cast<int16_t>(next() | next() << 8); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (stage::setLogSink([](int, const std::string&, const std::string&) {}), true);
    (void)quiet;
    // The order of the reads below is the input format; moving one changes what existing inputs
    // mean.
    Bytes in(data, size);
    const int type = in.next() & 1;
    // Adding 1 keeps counts and cell sizes above zero; a map side is at most 24 * 48 = 1152.
    const int cols = 1 + in.next() % 24, rows = 1 + in.next() % 24;
    const int w = 1 + in.next() % 48, h = 1 + in.next() % 48;
    const int mapW = cols * w, mapH = rows * h;
    // Edges stay within the map but may cross. With mapW 20, a byte of 25 gives left 25 % 21 = 4,
    // and the same byte gives right 20 - 4 = 16.
    const int left = in.next() % (mapW + 1), down = in.next() % (mapH + 1);
    const int right = mapW - in.next() % (mapW + 1), up = mapH - in.next() % (mapH + 1);
    std::unique_ptr<QnPath> path(new QnPath());
    if (!path->setBaseInfo(type, mapW, mapH, 1, 1, w, h, up, down, left, right, mapW, mapH))
        return 0;
    const int walls = in.next();
    for (int i = 0; i < walls; ++i)
        path->setWallInfo(in.next(), in.signedWord(), in.signedWord(), in.signedWord(),
                          in.signedWord());
    const int mask = in.next();
    // Dividing by 4 gives fractional and negative coordinates: a word of -3 becomes -0.75.
    const stage::Point start(in.signedWord() / 4.0f, in.signedWord() / 4.0f);
    const stage::Point end(in.signedWord() / 4.0f, in.signedWord() / 4.0f);

    const QnWallGrid& grid = path->wallGrid();
    QnGridCell from, to;
    grid.indexByCoor(start.x, start.y, from.col, from.row);
    grid.indexByCoor(end.x, end.y, to.col, to.row);
    // Only the target cell has to be inside; the start may lie off the grid, and both searches
    // must still agree on it.
    if (grid.isInside(to.col, to.row)) {
        QnCellSearch fast;
        LiteralCellSearch literal;
        std::vector<QnGridCell> a, b;
        const bool foundA = fast.search(grid, from, to, mask, a);
        const bool foundB = literal.search(grid, from, to, mask, b);
        // Paths are compared cell by cell, so an equally short but different route also counts as
        // a mismatch.
        if (foundA != foundB || !(a == b))
            std::abort();
    }

    if (path->searchPath(start, end, mask)) {
        const int* xs = nullptr;
        const int* ys = nullptr;
        const int n = path->getPathInfo(&xs, &ys);
        // A found path has at least two points and begins at the start truncated toward zero, so
        // -0.75 is expected as 0.
        if (n < 2 || xs[0] != static_cast<int>(start.x) || ys[0] != static_cast<int>(start.y))
            std::abort();
    }
    QnDirectionStep(path.get(), start, 1 + in.next() % 4, in.next(), mask);
    QnMultiStepMove(path.get(), start, stage::Point(in.signedWord(), in.signedWord()), in.next(),
                    mask);
    // The 16 passed below must match the size of these arrays.
    int xs[16], ys[16];
    path->getLinePoints(start, end, xs, ys, 16, mask);
    return 0;
}
