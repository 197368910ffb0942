// Points texts of polygon walls and waypoints straight from the input, then the tests
// and searches that read what was stored.
#include "map/QnMoveStep.h"
#include "map/QnPath.h"

#include "stage/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression silences the log once, on the first input, since a static initialiser
    // runs a single time.
    static const bool quiet =
        (stage::setLogSink([](int, const std::string&, const std::string&) {}), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Line 1: polygon wall, line 2: virtual wall, the rest: waypoints.
    const size_t first = input.find('\n');
    // Without the npos test, first + 1 would wrap to 0 and the search would start again from the
    // beginning.
    const size_t second = first == std::string::npos ? first : input.find('\n', first + 1);
    const std::string wall = input.substr(0, first);
    // For "ab\ncd\nef", first is 2 and second is 5, so this takes 2 characters from index 3: "cd".
    // With no second newline the count is huge and substr clamps it to the end of the input.
    const std::string virt =
        first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
    const std::string waypoints = second == std::string::npos ? "" : input.substr(second + 1);

    std::unique_ptr<QnPath> path(new QnPath());
    path->setBaseInfo(0, 960, 960, 1, 1, 24, 24, 960, 0, 0, 960, 960, 960);
    path->setSearchPathWay(1);
    path->setPolygonWall(1, -2000, -2000, 2000, 2000, wall.c_str(), 1);
    // The same text goes in again under the same first argument, with a smaller box and another
    // last argument.
    path->setPolygonWall(1, 0, 0, 500, 500, wall.c_str(), 2);
    path->setVirtualPolygonWall(1, -2000, -2000, 2000, 2000, virt.c_str());
    path->setWayPoint(waypoints.c_str());

    // The point (-50, 700) lies outside the 960 by 960 map on purpose of range; the others lie
    // inside.
    const stage::Point probes[] = {{0, 0}, {100, 100}, {480, 480}, {-50, 700}, {900, 30}};
    for (const stage::Point& p : probes) {
        path->pointCollisionDetection(p, 0);
        path->virtualPointJudge(p);
        path->findNearestWayPoint(p);
        // Runs over all 25 ordered pairs, including p equal to q, which gives segments of zero
        // length.
        for (const stage::Point& q : probes) {
            path->virtualLinesegJudge(p, q);
            path->isConnectedByLinePoint(p, q, 0);
            stage::Point before, start, end, after;
            path->getWallBorderPoints(p, q, before, start, end, after, 0);
        }
    }
    path->setWayPointSearchOptimal(false);
    path->searchPath(probes[1], probes[2], 0);
    path->setWayPointSearchOptimal(true);
    path->searchPath(probes[3], probes[4], 0);
    QnMultiStepMove(path.get(), probes[1], stage::Point(1, 1), 40, 0);
    // Comes last because the searches and the step above need the walls in place.
    path->deletePolygonWall(1);
    return 0;
}
