#include "EngineFixture.h"

#include "actions/PathTo.h"
#include "stage/scene/Node.h"

#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

PointArray* pathOf(const std::vector<Point>& points) {
    PointArray* array = PointArray::create();
    for (const Point& p : points)
        array->addControlPoint(p);
    return array;
}

std::vector<Point> pointsOf(const PointArray* array) {
    return array->points();
}

class PathActionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        node = Node::create();
        node->retain();
    }
    void TearDown() override {
        node->release();
        EngineFixture::TearDown();
    }
    // Starts the action on the node and steps it by each delta in turn, recording where
    // the node is after each step.
    std::vector<Point> run(PathTo* action, const std::vector<float>& deltas) {
        action->startWithTarget(node);
        std::vector<Point> places;
        for (float dt : deltas) {
            action->step(dt);
            places.push_back(node->getPosition());
        }
        return places;
    }
    Node* node = nullptr;
};

// Equal distances in equal times: 1 s on the 100-long segment, 3 s on the 300-long one.
TEST_F(PathActionTest, ConstantSpeedOverSegmentsOfDifferentLengths) {
    PathTo* path = PathTo::create(4, pathOf({{0, 0}, {100, 0}, {100, 300}}));
    EXPECT_EQ(run(path, {0, 1, 1, 1, 1}),
              (std::vector<Point>{{0, 0}, {100, 0}, {100, 100}, {100, 200}, {100, 300}}));
    EXPECT_TRUE(path->isDone());
}

// The search wraps around from the segment found last, so a path run again from the
// start, or stepped backwards in time, still lands on the right segment.
TEST_F(PathActionTest, SegmentSearchWrapsAround) {
    PathTo* path = PathTo::create(3, pathOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    path->startWithTarget(node);
    const struct {
        float t;
        Point at;
    } cases[] = {{0.9f, {3, 10}}, {0.5f, {10, 5}}, {0.1f, {3, 0}}, {1.0f, {0, 10}}};
    for (const auto& c : cases) {
        path->update(c.t);
        EXPECT_NEAR(node->getPosition().x, c.at.x, 1e-4) << c.t;
        EXPECT_NEAR(node->getPosition().y, c.at.y, 1e-4) << c.t;
    }
}

// Coinciding points make segments of no length; the node never takes a NaN position.
TEST_F(PathActionTest, RepeatedPointsAndZeroLengthPaths) {
    const struct {
        std::vector<Point> points;
        float t;
        Point at;
    } cases[] = {
        {{{0, 0}, {0, 0}, {10, 0}}, 0.5f, {5, 0}},
        {{{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 0.5f, {10, 0}},
        {{{4, 4}, {4, 4}}, 0.5f, {4, 4}},
        {{{4, 4}, {4, 4}}, 1.0f, {4, 4}},
    };
    for (const auto& c : cases) {
        PathTo* path = PathTo::create(2, pathOf(c.points));
        path->startWithTarget(node);
        path->update(c.t);
        EXPECT_EQ(node->getPosition(), c.at) << c.points.size() << " points at " << c.t;
    }
}

TEST_F(PathActionTest, OnePointPathHoldsThePoint) {
    node->setPosition(50, 50);
    EXPECT_EQ(run(PathTo::create(2, pathOf({{7, 8}})), {0, 1, 1}),
              (std::vector<Point>(3, Point(7, 8))));
    node->setPosition(50, 50);
    EXPECT_EQ(run(PathBy::create(2, pathOf({{7, 8}})), {0, 1, 1}),
              (std::vector<Point>(3, Point(57, 58))));
}

TEST_F(PathActionTest, PathByRunsFromTheStartAndReversesItsPath) {
    node->setPosition(50, 50);
    PathBy* path = PathBy::create(2, pathOf({{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(run(path, {0, 1, 1}), (std::vector<Point>{{50, 50}, {60, 50}, {60, 60}}));

    PathTo* back = path->reverse();
    EXPECT_EQ(pointsOf(back->getPoints()), (std::vector<Point>{{0, 0}, {0, -10}, {-10, -10}}));
    EXPECT_EQ(run(back, {0, 1, 1}), (std::vector<Point>{{60, 60}, {60, 50}, {50, 50}}));
    EXPECT_NE(dynamic_cast<PathBy*>(back), nullptr);
}

TEST_F(PathActionTest, PathToReverseAndCopy) {
    PointArray* points = pathOf({{0, 0}, {100, 0}, {100, 300}});
    PathBy* by = PathBy::create(4, points);
    PathTo* copy = by->copyWithZone(nullptr);
    // A plain copy is a PathTo over the same, shared points.
    EXPECT_EQ(dynamic_cast<PathBy*>(copy), nullptr);
    EXPECT_EQ(copy->getPoints(), points);
    EXPECT_EQ(copy->getDuration(), 4);
    EXPECT_EQ(pointsOf(copy->reverse()->getPoints()),
              (std::vector<Point>{{100, 300}, {100, 0}, {0, 0}}));
    copy->release();
}

// Scripts can hand a missing or empty array: no action, a log line, no stop.
TEST_F(PathActionTest, PathWithoutPointsIsRefused) {
    EXPECT_EQ(PathTo::create(1, nullptr), nullptr);
    EXPECT_EQ(PathTo::create(1, PointArray::create()), nullptr);
    EXPECT_EQ(PathBy::create(1, PointArray::create()), nullptr);
}

// setPoints keeps the lengths of the former path; a shorter new array must not be read
// past its end.
TEST_F(PathActionTest, SetPointsWithFewerPointsStaysInBounds) {
    PathTo* path = PathTo::create(1, pathOf({{0, 0}, {10, 0}, {20, 0}}));
    path->setPoints(pathOf({{0, 0}, {4, 0}}));
    path->startWithTarget(node);
    path->update(1);
    EXPECT_EQ(node->getPosition(), Point(4, 0));
}

} // namespace
