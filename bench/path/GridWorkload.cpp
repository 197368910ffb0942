/*
 * Fills a path finder's map with generated or loaded walls and draws start-end pairs from it. Each
 * filler calls startGrid to size the map, then blocks cells one by one through wall. pickQueries
 * must come after a filler: it labels the connected regions of the finished grid and draws both
 * ends from the largest. Random numbers come from the caller's generator, so the outcome depends
 * on the order of the calls.
 */
#include "GridWorkload.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
const int kCell = 24;

// Row 0 lies at the largest y. With a map height of 240, cell (2, 1) becomes the segment from (60,
// 204) to (84, 204): from its own centre to that of the next column.
void wall(GridWorkload& w, int col, int row) {
    const int x = col * kCell + kCell / 2,
              y = w.path->wallGrid().mapHeight() - row * kCell - kCell / 2;
    w.path->setWallInfo(1, x, y, x + kCell, y);
}
} // namespace

void startGrid(GridWorkload& w, int cols, int rows) {
    const int width = (cols + 1) * kCell, height = rows * kCell;
    w.path->setBaseInfo(0, width, height, 1, 1, kCell, kCell, height, 0, 0, cols * kCell - 1, width,
                        height);
}

void fillRandom(GridWorkload& w, int cols, int rows, double density, std::mt19937& rng) {
    startGrid(w, cols, rows);
    std::bernoulli_distribution blocked(density);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (blocked(rng))
                wall(w, c, r);
}

void fillMaze(GridWorkload& w, int cols, int rows, int corridor, double opened, std::mt19937& rng) {
    startGrid(w, cols, rows);
    const int pitch = corridor + 1;
    // With corridors of 3 the pitch is 4, so 1024 columns hold 255 rooms, the first starting at
    // column 1, and column 0 stays wall. There must be at least one room each way, since the walk
    // starts by marking room 0.
    const int roomsX = (cols - 1) / pitch, roomsY = (rows - 1) / pitch;
    // Wall everything, then carve rooms and the passages of a depth-first spanning tree.
    std::vector<unsigned char> open(static_cast<size_t>(cols) * rows, 0);
    auto carve = [&](int c0, int r0, int c1, int r1) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                open[static_cast<size_t>(r) * cols + c] = 1;
    };
    std::vector<unsigned char> seen(static_cast<size_t>(roomsX) * roomsY, 0);
    std::vector<int> stack = {0};
    seen[0] = 1;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    std::bernoulli_distribution extra(opened);
    // The explicit stack holds the way back to the first room. A room stays on it until a visit
    // finds no unseen neighbour, and each return to it shuffles the directions anew.
    while (!stack.empty()) {
        const int room = stack.back();
        const int rx = room % roomsX, ry = room / roomsX;
        carve(1 + rx * pitch, 1 + ry * pitch, 1 + rx * pitch + corridor, 1 + ry * pitch + corridor);
        int order[4] = {0, 1, 2, 3};
        std::shuffle(order, order + 4, rng);
        bool moved = false;
        for (int k : order) {
            const int nx = rx + dx[k], ny = ry + dy[k];
            if (nx < 0 || ny < 0 || nx >= roomsX || ny >= roomsY)
                continue;
            // A neighbour already seen is joined only by chance, which can make a loop. The walk
            // does not move into it, so each room is pushed once.
            const bool fresh = !seen[ny * roomsX + nx];
            if (!fresh && !extra(rng))
                continue;
            // The wall between the two rooms is one cell thick.
            const int c0 = 1 + std::min(rx, nx) * pitch + (dx[k] ? corridor : 0);
            const int r0 = 1 + std::min(ry, ny) * pitch + (dy[k] ? corridor : 0);
            // From room 0 to its right neighbour with corridors of 3, this opens column 4, rows 1
            // to 3: one cell thick and as tall as the corridor.
            carve(c0, r0, c0 + (dx[k] ? 1 : corridor), r0 + (dy[k] ? 1 : corridor));
            if (!fresh)
                continue;
            seen[ny * roomsX + nx] = 1;
            stack.push_back(ny * roomsX + nx);
            moved = true;
            break;
        }
        if (!moved)
            stack.pop_back();
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!open[static_cast<size_t>(r) * cols + c])
                wall(w, c, r);
}

bool loadMovingAiMap(GridWorkload& w, const std::string& file) {
    std::ifstream in(file);
    std::string key, line;
    int height = 0, width = 0;
    in >> key >> height >> key >> width >> key >> key >> key >> key;
    if (!in || height <= 0 || width <= 0)
        return false;
    std::getline(in, line);
    startGrid(w, width, height);
    for (int r = 0; r < height && std::getline(in, line); ++r)
        for (int c = 0; c < width && c < static_cast<int>(line.size()); ++c)
            if (line[c] != '.')
                wall(w, c, r);
    return true;
}

void pickQueries(GridWorkload& w, int count, std::mt19937& rng) {
    const QnWallGrid& grid = w.path->wallGrid();
    const int cols = grid.columns(), rows = grid.rows();
    // Regions under the search's own move rule (eight neighbours, no squeezing).
    std::vector<int> region(static_cast<size_t>(cols) * rows, -1);
    std::vector<int> sizes;
    std::vector<long> queue;
    for (long seed = 0; seed < static_cast<long>(region.size()); ++seed) {
        if (region[seed] >= 0 || !grid.isPathLegle(seed % cols, seed / cols, 0))
            continue;
        const int id = static_cast<int>(sizes.size());
        sizes.push_back(0);
        queue.assign(1, seed);
        // Marked when queued, not when taken out, so no cell is counted twice.
        region[seed] = id;
        while (!queue.empty()) {
            const long cell = queue.back();
            queue.pop_back();
            ++sizes[id];
            const int col = cell % cols, row = cell / cols;
            for (int n = 0; n < QnWallGrid::kDirections; ++n) {
                const int nc = col + QnWallGrid::kNeighbourDx[n],
                          nr = row + QnWallGrid::kNeighbourDy[n];
                if (!grid.isPathLegle(nc, nr, 0))
                    continue;
                // This rule reads the same from both ends of a step, so any cell of a region can
                // reach any other, whichever is the start.
                if (grid.isCellBlocked(col, nr, 0) && grid.isCellBlocked(nc, row, 0))
                    continue;
                const long next = static_cast<long>(nr) * cols + nc;
                if (region[next] >= 0)
                    continue;
                region[next] = id;
                queue.push_back(next);
            }
        }
    }
    const int largest =
        static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    std::vector<long> cells;
    for (long i = 0; i < static_cast<long>(region.size()); ++i)
        if (region[i] == largest)
            cells.push_back(i);
    // Both bounds are included, so there must be at least one legal cell. The two ends are drawn
    // independently and may coincide.
    std::uniform_int_distribution<size_t> any(0, cells.size() - 1);
    w.queries.clear();
    for (int i = 0; i < count; ++i) {
        const long a = cells[any(rng)], b = cells[any(rng)];
        w.queries.push_back({{static_cast<int>(a % cols), static_cast<int>(a / cols)},
                             {static_cast<int>(b % cols), static_cast<int>(b / cols)}});
    }
}
