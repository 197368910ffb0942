/*
 * Turns a wish to move into a reachable point by probing the path finder. The four-way step tests
 * points one unit apart. The sliding step tries its full length, then bisects the distance, then
 * follows the wall's border; the multi-step move repeats it from each point reached.
 */
#include "map/QnMoveStep.h"

#include "map/QnPath.h"
#include "map/QnTruncate.h"

#include "stage/platform/Log.h"

#include <cmath>

namespace {

const char* kTag = "QnPath";
constexpr double kTinyLength = 1e-8;

struct Vec {
    double x, y;
};

double length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

stage::Point at(const stage::Point& p, Vec dir, double s) {
    return stage::Point(static_cast<float>(p.x + dir.x * s), static_cast<float>(p.y + dir.y * s));
}

// Free: the point is not blocked and the way there from the start crosses no wall.
bool isFree(QnPath* path, const stage::Point& from, const stage::Point& to, int mask) {
    // On polygon maps the point test also records the polygon it hits, which the border lookup in
    // slide reads later, so these probes do more than answer yes or no.
    return !path->pointCollisionDetection(to, mask) &&
           !path->lineCollisionDetection(from, to, mask);
}

// The edge from a to b, reversed when it points against the move: edge (10, 0) with move (-3, -4)
// has dot product -30 and becomes (-10, 0).
Vec alongMove(const stage::Point& a, const stage::Point& b, Vec move) {
    Vec u = {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
    if (u.x * move.x + u.y * move.y < 0)
        u = {-u.x, -u.y};
    return u;
}

// Walks the blocking border from `start`, switching once to the next edge when the
// very first unit is already blocked away from the border's start vertex.
stage::Point slide(QnPath* path, const stage::Point& p, Vec move, int steps, int mask) {
    stage::Point before, borderStart, borderEnd, after;
    path->getWallBorderPoints(p, at(p, move, 1), before, borderStart, borderEnd, after, mask);
    // When no border is found both ends come back as (0, 0), so the length is 0 and the slide
    // stays at p.
    Vec u = alongMove(borderStart, borderEnd, move);
    double ell = length(u);
    if (ell <= kTinyLength)
        return p;
    bool switched = false;
    stage::Point lastFree = p;
    for (int s = 1; s <= ell; ++s) {
        const Vec unit = {u.x / ell, u.y / ell};
        const stage::Point r = at(p, unit, s);
        if (isFree(path, p, r, mask)) {
            lastFree = r;
            if (s >= steps)
                return r;
            continue;
        }
        const stage::Point back = at(p, unit, s - 1);
        // With s - 1 > 0 some units were already covered, so the slide ends on the last of them;
        // after a switch it ends here even without progress, which keeps the loop from restarting
        // twice.
        if (s - 1 > 0 || switched)
            return back;
        switched = true;
        // Here s is 1, so back is p itself. Near the start vertex the slide gives up, because the
        // edge tried next leaves from the other end.
        if (std::fabs(back.x - borderStart.x) <= 1 && std::fabs(back.y - borderStart.y) <= 1)
            return back;
        u = alongMove(borderEnd, after, move);
        ell = length(u);
        if (ell <= kTinyLength)
            return p;
        s = 0; // the loop's increment restarts along the new edge at 1
    }
    return lastFree;
}

} // namespace

stage::Point QnDirectionStep(QnPath* path, const stage::Point& point, int direction, int steps,
                             int mask) {
    // Indexed by direction, whose values begin at 1; entry 0 is padding.
    static const int dx[] = {0, 0, 0, -1, 1};
    static const int dy[] = {0, 1, -1, 0, 0};
    if (!path || steps < 1)
        return point;
    if (direction < QN_MOVE_UP || direction > QN_MOVE_RIGHT) {
        stage::logPrint(stage::LOG_WARN, kTag, "direction step refused, direction %d", direction);
        return point;
    }
    const Vec unit = {static_cast<double>(dx[direction]), static_cast<double>(dy[direction])};
    int s = 1;
    for (;; ++s) {
        if (path->pointCollisionDetection(at(point, unit, s), mask) || s >= steps)
            break;
    }
    stage::Point next_pos = at(point, unit, s - 1);
    // The negated form also catches NaN, which fmax then replaces with 0.
    if (!(next_pos.x >= 0 && next_pos.y >= 0)) {
        // Only a start outside the map gets here; keep the answer on the map.
        stage::logPrint(stage::LOG_WARN, kTag,
                        "direction step from (%g, %g), cause:next_pos.x >= 0 && next_pos.y >= 0",
                        point.x, point.y);
        next_pos = stage::Point(std::fmax(next_pos.x, 0.0f), std::fmax(next_pos.y, 0.0f));
    }
    return next_pos;
}

stage::Point QnSlidingStep(QnPath* path, const stage::Point& start, const stage::Point& direction,
                           int length, int mask) {
    if (!path)
        return stage::Point(0, 0);
    const double norm = std::sqrt(static_cast<double>(direction.x) * direction.x +
                                  static_cast<double>(direction.y) * direction.y);
    // Rejects a zero, NaN or infinite direction before the division below.
    if (!(norm > kTinyLength) || !std::isfinite(norm))
        return start;
    const Vec unit = {direction.x / norm, direction.y / norm};
    const Vec move = {unit.x * length, unit.y * length};
    const stage::Point full = at(start, unit, length);
    if (isFree(path, start, full, mask))
        return full;

    // Bisects until lo and hi are less than a unit apart; lo is the start or a free probe, hi is
    // blocked. With length 10 and a wall just past 6, mid goes 5, 7.5, 6.25, 5.625 and stops
    // there.
    double lo = 0, hi = length, mid = 0;
    while (lo + 1 <= hi) {
        mid = (lo + hi) / 2;
        if (isFree(path, start, at(start, unit, mid), mask))
            lo = mid;
        else
            hi = mid;
    }
    // mid is the last probe and may be the blocked one. Then hi equals mid and lo is above mid -
    // 1, so stepping back one unit lands short of a distance already found free. At 1 or less the
    // wall is too close for a straight move, hence the slide.
    if (mid > 1) {
        const stage::Point reached = at(start, unit, mid);
        return isFree(path, start, reached, mask) ? reached : at(start, unit, mid - 1);
    }
    return slide(path, start, move, length, mask);
}

std::vector<stage::Point> QnMultiStepMove(QnPath* path, const stage::Point& start,
                                          const stage::Point& direction, float distance, int mask) {
    std::vector<stage::Point> points;
    stage::Point current = start;
    float travelled = 0;
    for (int i = 0; i < 5 && travelled < distance; ++i) {
        // For distance 100 the first step asks for 110 units; after 60 travelled the next asks for
        // 50.
        const int length = QnTruncate(static_cast<double>(distance) - travelled + 10);
        const stage::Point next = QnSlidingStep(path, current, direction, length, mask);
        // A step that goes nowhere would get the same input again, so further rounds are
        // pointless.
        if (next == current)
            break;
        points.push_back(next);
        travelled += next.distance(current);
        current = next;
    }
    return points;
}
