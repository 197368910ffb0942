/*
 * Builds a random map of separated four-sided walls and picks points outside them. Boxes too close
 * to an accepted one are dropped; each accepted box becomes a wall and yields four corner points.
 * The shuffled corners, cut to the waypoint limit, go to the path finder. Both functions advance
 * the caller's generator, so its state shapes the result.
 */
#include "WaypointScene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
const int kMapSide = 20000;
const int kWalls = 300;

struct Box {
    int x0, y0, x1, y1;
    // Strict comparisons let boxes exactly gap apart pass: with gap 120, edges at 1000 and 1120
    // compare 1000 < 1000, which is not near.
    bool near(const Box& o, int gap) const {
        return x0 - gap < o.x1 && o.x0 - gap < x1 && y0 - gap < o.y1 && o.y0 - gap < y1;
    }
};
} // namespace

std::unique_ptr<QnPath> makeWaypointScene(std::mt19937& rng) {
    std::unique_ptr<QnPath> path(new QnPath());
    path->setBaseInfo(0, kMapSide, kMapSide, 1, 1, 24, 24, kMapSide, 0, 0, kMapSide, kMapSide,
                      kMapSide);
    path->setSearchPathWay(1);
    std::uniform_int_distribution<int> at(200, kMapSide - 1200), side(150, 900), skew(-60, 60);
    std::vector<Box> boxes;
    std::vector<stage::Point> corners;
    while (static_cast<int>(boxes.size()) < kWalls) {
        const Box b = {at(rng), at(rng), 0, 0};
        const Box box = {b.x0, b.y0, b.x0 + side(rng), b.y0 + side(rng)};
        if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& o) { return o.near(box, 120); }))
            continue;
        boxes.push_back(box);
        // A slightly skewed quadrilateral inside its box.
        const int dx = std::abs(skew(rng)), dy = std::abs(skew(rng));
        const int xs[4] = {box.x0 + dx, box.x1, box.x1 - dx, box.x0};
        const int ys[4] = {box.y0, box.y0 + dy, box.y1, box.y1 - dy};
        std::string points;
        for (int i = 0; i < 4; ++i)
            points += std::to_string(xs[i]) + "," + std::to_string(ys[i]) + (i < 3 ? " " : "");
        path->setPolygonWall(1, box.x0, box.y0, box.x1, box.y1, points.c_str(),
                             static_cast<int>(boxes.size()));
        // Boxes stand at least 120 apart along one axis, so a corner pushed out by 40 stays 80 or
        // more from any other box.
        const float off = 40;
        corners.emplace_back(box.x0 - off, box.y0 - off);
        corners.emplace_back(box.x1 + off, box.y0 - off);
        corners.emplace_back(box.x1 + off, box.y1 + off);
        corners.emplace_back(box.x0 - off, box.y1 + off);
    }
    std::shuffle(corners.begin(), corners.end(), rng);
    std::string text;
    // The limit must not exceed the 4 * 300 = 1200 corners, or the index runs past the end.
    for (size_t i = 0; i < static_cast<size_t>(QN_SCENE_WAYPOINT_MAX_NUM); ++i)
        text += std::to_string(corners[i].x) + "," + std::to_string(corners[i].y) + " ";
    path->setWayPoint(text.c_str());
    return path;
}

// Redraws until a point hits no wall. Walls of the scene above cover at most 300 * 900 * 900 = 243
// million of 400 million square units, so fewer than three draws are needed on average.
stage::Point freePoint(QnPath& path, std::mt19937& rng) {
    std::uniform_real_distribution<float> any(0, kMapSide);
    for (;;) {
        const stage::Point p(any(rng), any(rng));
        if (path.pointInPolygon(p, path.polygonWalls(), 0) == 0)
            return p;
    }
}
