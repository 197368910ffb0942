#pragma once
// Grids for the cell search benchmarks, built through the path finder's own wall call,
// and the start-end pairs asked of them: both cells legal and joined by some way.
#include "map/QnPath.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

struct GridQuery {
    QnGridCell start, end;
};

struct GridWorkload {
    std::string name;
    std::unique_ptr<QnPath> path{new QnPath()};
    std::vector<GridQuery> queries;
};

// A square grid of side x side cells of 24 units. The wall call cannot reach the grid's
// last column, so one extra column lies beyond the right edge.
void startGrid(GridWorkload& w, int cols, int rows);
void fillRandom(GridWorkload& w, int cols, int rows, double density, std::mt19937& rng);
// A maze of corridors `corridor` cells wide between walls one cell thick, with a share
// of its inner walls opened so that it has loops.
void fillMaze(GridWorkload& w, int cols, int rows, int corridor, double opened, std::mt19937& rng);
// A Moving AI ".map" file ('.' free, anything else blocked). False when unreadable.
bool loadMovingAiMap(GridWorkload& w, const std::string& file);
// `count` random pairs of legal cells in the largest connected region.
void pickQueries(GridWorkload& w, int count, std::mt19937& rng);
