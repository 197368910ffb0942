// Movement steps: straight runs in four directions, the sliding joystick step with its
// bisection and border slide, and the multi-step move.
#include "PathTestSupport.h"

#include "map/QnMoveStep.h"
#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* kSquare = "100,100 200,100 200,200 100,200";

class MoveSteps : public ::testing::Test {
protected:
    // 20 x 20 cells of 24 units; the wall cell (5, 10) spans x 120-144, y 216-240.
    void SetUp() override {
        squareMap(*path, 20, 20, 24);
        wallCell(*path, 5, 10, 1);
    }
    std::unique_ptr<QnPath> path{new QnPath()};
};

class SlidingSteps : public ::testing::Test {
protected:
    void SetUp() override {
        squareMap(*path, 40, 40, 24);
        path->setSearchPathWay(1);
        path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    }
    std::unique_ptr<QnPath> path{new QnPath()};
};

void expectNear(const stage::Point& got, const stage::Point& expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-3) << "y " << got.y;
    EXPECT_NEAR(got.y, expected.y, 1e-3) << "x " << got.x;
}

} // namespace

TEST_F(MoveSteps, DirectionSteppingStopsBeforeTheFirstBlockedUnit) {
    struct {
        stage::Point from;
        int direction, steps;
        stage::Point expected;
    } cases[] = {
        {{60, 60}, QN_MOVE_RIGHT, 10, {69, 60}}, // a free run of 10 probes moves 9
        {{60, 60}, QN_MOVE_UP, 10, {60, 69}},
        {{60, 60}, QN_MOVE_DOWN, 10, {60, 51}},
        {{60, 60}, QN_MOVE_LEFT, 10, {51, 60}},
        {{116, 230}, QN_MOVE_RIGHT, 10, {119, 230}}, // wall 4 units away: 3 units
        {{147, 230}, QN_MOVE_LEFT, 10, {144, 230}},
        {{130, 213}, QN_MOVE_UP, 10, {130, 216}},
        {{119.5f, 230}, QN_MOVE_RIGHT, 10, {119.5f, 230}}, // wall at the first unit
        {{60, 60}, QN_MOVE_RIGHT, 0, {60, 60}},
        {{5, 60}, QN_MOVE_LEFT, 100, {0, 60}}, // the left edge line is still on the map
    };
    for (const auto& c : cases) {
        const stage::Point got = QnDirectionStep(path.get(), c.from, c.direction, c.steps, 0);
        EXPECT_EQ(got, c.expected) << c.from.x << "," << c.from.y << " dir " << c.direction;
    }
    EXPECT_EQ(QnDirectionStep(path.get(), {116, 230}, QN_MOVE_RIGHT, 10, 1), stage::Point(125, 230))
        << "the mask crosses the wall";
}

TEST_F(MoveSteps, DirectionSteppingRefusesBadCalls) {
    LogCapture log;
    EXPECT_EQ(QnDirectionStep(path.get(), {60, 60}, 7, 10, 0), stage::Point(60, 60));
    EXPECT_EQ(QnDirectionStep(nullptr, {60, 60}, QN_MOVE_UP, 10, 0), stage::Point(60, 60));
    // A start off the map is blocked at once; the answer is kept on the map.
    EXPECT_EQ(QnDirectionStep(path.get(), {-5, 60}, QN_MOVE_UP, 10, 0), stage::Point(0, 60));
    EXPECT_TRUE(log.contains("next_pos.x >= 0 && next_pos.y >= 0"));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SlidingSteps, FreeStepGoesTheWholeLength) {
    expectNear(QnSlidingStep(path.get(), {50, 50}, {3, 4}, 10, 0), {56, 58});
}

TEST_F(SlidingSteps, BlockedStepGoesAsFarAsItCan) {
    // 4 units short of the wall: the bisection gets farther than one unit.
    const stage::Point got = QnSlidingStep(path.get(), {96, 150}, {1, 0}, 10, 0);
    EXPECT_NEAR(got.y, 150, 1e-4);
    EXPECT_GT(got.x, 97);
    EXPECT_LT(got.x, 100);
}

TEST_F(SlidingSteps, StepIntoAVerticalEdgeSlidesAlongIt) {
    // Half a unit from the left edge of the square: no progress along the move, so the
    // step follows the edge in the direction of the move's vertical part.
    expectNear(QnSlidingStep(path.get(), {99.5f, 150}, {1, 1}, 10, 0), {99.5f, 160});
    expectNear(QnSlidingStep(path.get(), {99.5f, 150}, {1, -1}, 10, 0), {99.5f, 140});
    // Near the top corner the first edge crossed is the top one; sliding along it is
    // blocked at the first unit, so the step switches to the next edge and goes up it.
    expectNear(QnSlidingStep(path.get(), {99.5f, 195}, {1, 1}, 10, 0), {99.5f, 205});
}

TEST_F(SlidingSteps, BadCallsDoNotMove) {
    EXPECT_EQ(QnSlidingStep(nullptr, {50, 50}, {1, 0}, 10, 0), stage::Point(0, 0));
    EXPECT_EQ(QnSlidingStep(path.get(), {50, 50}, {0, 0}, 10, 0), stage::Point(50, 50));
}

TEST_F(SlidingSteps, MultiStepMoveAsksForTenUnitsMore) {
    const std::vector<stage::Point> points = QnMultiStepMove(path.get(), {50, 50}, {0, 1}, 30, 0);
    ASSERT_EQ(points.size(), 1u);
    expectNear(points[0], {50, 90});
}

TEST_F(SlidingSteps, MultiStepMoveSlidesRoundTheWallInSeveralSteps) {
    // Straight at the square's left edge from 10 units away: the first step (30 asked)
    // stops short of the edge by bisection, 9.3125 along; the second (20 asked, the
    // rest plus 10) makes no progress along the move and slides down the edge the whole
    // 20 units, which completes the distance.
    const std::vector<stage::Point> points = QnMultiStepMove(path.get(), {90, 150}, {1, 0}, 20, 0);
    ASSERT_EQ(points.size(), 2u);
    expectNear(points[0], {99.3125f, 150});
    expectNear(points[1], {99.3125f, 130});
}

TEST_F(MoveSteps, MultiStepMoveWithoutProgressReturnsNothing) {
    // A cell map knows no polygon border to slide along: a step into a wall stays put.
    path->setWallInfo(1, 120, 240, 240, 217); // cells 5-9 of row 10
    EXPECT_TRUE(QnMultiStepMove(path.get(), {119.5f, 230}, {1, 0}, 20, 0).empty());
}
