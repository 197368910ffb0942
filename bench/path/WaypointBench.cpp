// Waypoint search on a large scene (1,000 waypoints, 300 polygon walls): building the
// connection table, routes between waypoints against Boost Graph's A* on the same
// graph, the route table's precompute and lookups, and whole searches with the optimal
// entry and exit against trying every pair of them.
#include "PathTableBuilder.h"
#include "QueryTimes.h"
#include "WaypointScene.h"

#include "map/QnPath.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// With vecS for the vertices, they are numbered from 0 to count - 1, so a waypoint's index is also
// its vertex.
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, float>>
    WaypointGraph;

struct Scene {
    std::unique_ptr<QnPath> path;
    std::vector<std::pair<int, int>> routes;                  // waypoint pairs
    std::vector<std::pair<stage::Point, stage::Point>> trips; // free points
    WaypointGraph graph;
};

// Built on the first call and shared by all the benchmarks, so a setting that one of them changes
// on the path is seen by the next. A set path marks the scene as built.
Scene& scene() {
    static Scene s;
    if (s.path)
        return s;
    std::mt19937 rng(2024);
    s.path = makeWaypointScene(rng);
    const QnWaypointGraph& wp = s.path->wayPoints();
    s.graph = WaypointGraph(wp.count());
    for (int i = 0; i < wp.count(); ++i) {
        const _QN_MAP_WAYPOINT_CONNECT_STRUCT& c = wp.connections(i);
        // One directed edge per entry of the connection table, weighted by the waypoint distance,
        // so Boost searches the same connections as the path finder.
        for (int k = 0; k < c.connect_waypoint_num; ++k)
            boost::add_edge(i, c.connect_waypoint[k], wp.distance(i, c.connect_waypoint[k]),
                            s.graph);
    }
    std::uniform_int_distribution<int> any(0, wp.count() - 1);
    while (s.routes.size() < 1000) {
        const int a = any(rng), b = any(rng);
        if (s.path->searchWayPointPath(a, b))
            s.routes.emplace_back(a, b);
    }
    // Only pairs that isConnected turns down are kept, so that no trip is a plain straight line.
    while (s.trips.size() < 200) {
        const stage::Point a = freePoint(*s.path, rng), b = freePoint(*s.path, rng);
        if (!s.path->isConnected(a, b, s.path->polygonWalls()))
            s.trips.emplace_back(a, b);
    }
    return s;
}

// The connection table as first written: every ordered pair tested on its own.
void connectOrderedPairs(QnPath& path, std::vector<std::vector<int>>& lists) {
    const QnWaypointGraph& wp = path.wayPoints();
    // Emptied on each call, so repeats do not add to old lists. The size test below comes before
    // isConnected, so a list with 60 entries costs no more wall tests and keeps the
    // lowest-numbered waypoints it found.
    lists.assign(wp.count(), {});
    for (int i = 0; i < wp.count(); ++i)
        for (int j = 0; j < wp.count(); ++j)
            if (i != j && lists[i].size() < 60 &&
                path.isConnected(stage::Point(wp.x(i), wp.y(i)), stage::Point(wp.x(j), wp.y(j)),
                                 path.polygonWalls()))
                lists[i].push_back(j);
}

void connections(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        QueryTimes ours, ordered;
        std::vector<std::vector<int>> lists;
        // The sides take turns within each repeat, so a change of load on the machine falls on
        // both.
        for (int rep = 0; rep < 3; ++rep) {
            ours.time([&] { s.path->calWayPointConnectInfo(); });
            ordered.time([&] { connectOrderedPairs(*s.path, lists); });
        }
        ours.report(state, "connections/ours", "ours_");
        ordered.report(state, "connections/ordered", "ordered_");
    }
}

struct FoundGoal {};
// Ends Boost's search by exception once the goal is taken from the queue; by then the predecessor
// map holds a route to it.
struct GoalVisitor : boost::default_astar_visitor {
    explicit GoalVisitor(int goal) : goal(goal) {}
    void examine_vertex(int v, const WaypointGraph&) const {
        if (v == goal)
            throw FoundGoal();
    }
    int goal;
};
// Estimates with the same distance that weighs the edges, so estimate and route cost share one
// unit.
struct Straight : boost::astar_heuristic<WaypointGraph, float> {
    Straight(const QnWaypointGraph& wp, int goal) : wp(&wp), goal(goal) {}
    float operator()(int v) const { return wp->distance(v, goal); }
    const QnWaypointGraph* wp;
    int goal;
};

void routes(benchmark::State& state) {
    Scene& s = scene();
    const QnWaypointGraph& wp = s.path->wayPoints();
    // Allocated once, outside the timing. astar_search sets both anew for every vertex, so nothing
    // carries over from one route to the next.
    std::vector<int> predecessor(wp.count());
    std::vector<float> distance(wp.count());
    for (auto _ : state) {
        QueryTimes ours, peer;
        for (const auto& r : s.routes) {
            ours.time([&] { s.path->searchWayPointPath(r.first, r.second); });
            peer.time([&] {
                try {
                    // The exception is the normal end here. Neither the route nor its length is
                    // read afterwards; only the time counts.
                    boost::astar_search(s.graph, r.first, Straight(wp, r.second),
                                        boost::visitor(GoalVisitor(r.second))
                                            .predecessor_map(&predecessor[0])
                                            .distance_map(&distance[0]));
                } catch (const FoundGoal&) {
                }
            });
        }
        ours.report(state, "routes/ours", "ours_");
        peer.report(state, "routes/boost", "boost_");
    }
}

void table(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Building and loading are timed as single steps with their own counters. The lookups
        // below come after the load because they need the table.
        const std::vector<unsigned char> file = QnBuildPathTable(*s.path);
        const auto t1 = std::chrono::steady_clock::now();
        s.path->loadWayPointPathTableBuffer(file.data(), file.size());
        const auto t2 = std::chrono::steady_clock::now();
        state.counters["build_s"] = std::chrono::duration<double>(t1 - t0).count();
        state.counters["load_ms"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.counters["bytes"] = static_cast<double>(file.size());
        QueryTimes lookup, searched;
        for (const auto& r : s.routes) {
            lookup.time([&] { s.path->searchWayPointPathTable(r.first, r.second); });
            searched.time([&] { s.path->searchWayPointPath(r.first, r.second); });
        }
        lookup.report(state, "table/lookup", "lookup_");
        searched.report(state, "table/astar", "astar_");
    }
}

// The optimal choice of entry and exit as first written: every pair searched.
bool everyPair(QnPath& path, const stage::Point& s, const stage::Point& e) {
    // Costs one route search per pair: 5 entries and 4 exits make 20.
    _QN_MAP_WAYPOINT_CONN_STRUCT from, to;
    path.findWayPointsConnectPoint(s, from);
    path.findWayPointsConnectPoint(e, to);
    bool found = false;
    float best = 0;
    for (int i = 0; i < from.count; ++i) {
        for (int k = 0; k < to.count; ++k) {
            if (!path.searchWayPointPath(from.index[i], to.index[k]))
                continue;
            // The route's length belongs to the search just made, so it is read before the next
            // one. With 10 to the entry, 5 from the exit and 85 between them, the total is 100.
            const float total = path.calPointWayPointDistance(s, from.index[i]) +
                                path.calPointWayPointDistance(e, to.index[k]) +
                                path.getWayPointRoute().length;
            // found stands in for an infinite first best, so the initial 0 is never compared.
            if (!found || total < best) {
                found = true;
                best = total;
            }
        }
    }
    return found;
}

void searches(benchmark::State& state) {
    Scene& s = scene();
    s.path->setWayPointSearchByTable(0);
    for (auto _ : state) {
        QueryTimes optimal, exhaustive, nearest, nearestTable;
        for (const auto& t : s.trips) {
            // Both settings persist on the shared path, so each is switched just before the search
            // it is meant for, outside the timed call.
            s.path->setWayPointSearchOptimal(true);
            optimal.time([&] { s.path->searchPath(t.first, t.second, 0); });
            exhaustive.time([&] { everyPair(*s.path, t.first, t.second); });
            s.path->setWayPointSearchOptimal(false);
            nearest.time([&] { s.path->searchPath(t.first, t.second, 0); });
            s.path->setWayPointSearchByTable(1);
            nearestTable.time([&] { s.path->searchPath(t.first, t.second, 0); });
            // Without this the next trip's optimal and nearest searches would run with the table
            // switched on.
            s.path->setWayPointSearchByTable(0);
        }
        optimal.report(state, "search/optimal", "optimal_");
        exhaustive.report(state, "search/every_pair", "every_pair_");
        nearest.report(state, "search/nearest", "nearest_");
        nearestTable.report(state, "search/nearest_table", "nearest_table_");
    }
}

} // namespace

int main(int argc, char** argv) {
    // The order matters: route_table loads the table into the shared path before searches turns
    // search by table on.
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"waypoints/connection_table", connections},
        {"waypoints/routes", routes},
        {"waypoints/route_table", table},
        {"waypoints/searches", searches},
    };
    // One iteration is enough, because each function goes through its own list of queries or
    // repeats.
    for (const auto& run : runs)
        benchmark::RegisterBenchmark(run.first, run.second)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "\nWaypoints (1000 waypoints, 300 polygon walls; peer/ours above 1: ours is faster)\n");
    // The first key fills the "ours" columns, the second the peer's. In the last line that puts
    // the table search on our side, so a ratio above 1 there means the table is faster than A*.
    printRatio("connection table vs ordered pairs", "connections/ours", "connections/ordered");
    printRatio("routes vs Boost astar", "routes/ours", "routes/boost");
    printRatio("route table lookup vs A*", "table/lookup", "table/astar");
    printRatio("optimal search vs every pair", "search/optimal", "search/every_pair");
    printRatio("nearest by table vs by A*", "search/nearest_table", "search/nearest");
    return 0;
}
