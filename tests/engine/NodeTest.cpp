/*
 * Tests scene graph nodes without a view or a scene: child order, coordinate conversion, reference
 * counts, actions and script handlers. onEnter and onExit are called by hand and the scheduler is
 * stepped directly, so a test decides when a node runs and how much time passes. Nodes from create
 * are autoreleased and need no release here; those made with new carry a reference that the test
 * gives up itself, which lets it check who else still holds them.
 */
#include "EngineFixture.h"
#include "RecordingScriptEngine.h"

#include "stage/actions/DelayTime.h"
#include "stage/scene/Node.h"
#include "stage/scheduler/Scheduler.h"

#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

class NodeTest : public EngineFixture {};

// Reads the children in their stored order and does not sort, so sortAllChildren has to come
// first.
std::vector<int> tagsInOrder(Node* parent) {
    std::vector<int> tags;
    for (Ref* child : *parent->getChildren())
        tags.push_back(static_cast<Node*>(child)->getTag());
    return tags;
}

TEST_F(NodeTest, ChildrenSortByZOrderThenByArrival) {
    Node* parent = Node::create();
    // The index becomes the tag. Z order -1 holds tags 1 and 4, 0 holds 0, 3 and 6, and 2 holds 2
    // and 5, so tags rise within each group when arrival order is kept.
    const int zOrders[] = {0, -1, 2, 0, -1, 2, 0};
    for (int i = 0; i < 7; ++i)
        parent->addChild(Node::create(), zOrders[i], i);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{1, 4, 0, 3, 6, 2, 5}));

    // Reordering counts as a new arrival: the child goes behind its new equals.
    parent->getChildByTag(0)->setZOrder(0);
    parent->reorderChild(parent->getChildByTag(5), -1);
    parent->sortAllChildren();
    // Tag 0 was given the z order it already had and still moved behind 3 and 6; tag 5 went from 2
    // to -1 and landed behind 1 and 4.
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{1, 4, 5, 3, 6, 0, 2}));
}

TEST_F(NodeTest, SortingKeepsEveryChildAlive) {
    Node* parent = Node::create();
    std::vector<Node*> children;
    for (int i = 0; i < 5; ++i) {
        Node* child = new Node();
        // Z orders 5 down to 1 make the sort reverse the array. With the parent holding the only
        // reference, one release too many during the moves would destroy a child.
        parent->addChild(child, 5 - i, i);
        child->release(); // the parent holds the only reference
        children.push_back(child);
    }
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{4, 3, 2, 1, 0}));
    // A count of 1 shows that the sort neither lost a reference nor left an extra one.
    for (Node* child : children)
        EXPECT_EQ(child->retainCount(), 1u);
}

// The nodes have no parent, so expectedWorld is simply the local point after the node's own
// transform.
struct TransformCase {
    const char* name;
    Point position, anchor;
    Size content;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Point local, expectedWorld;
};

TEST_F(NodeTest, NodeToParentTransform) {
    // The anchor lands on the position: half of 100 x 50 is (50, 25), which maps to (10, 20).
    // Scaling works on the distance from it: (100, 50) is (50, 25) away, times 2 and 3 gives (100,
    // 75). In the last case (10, 5) lies 5 to the right of the anchor, and a clockwise quarter
    // turn puts it 5 below, at (5, 0).
    const TransformCase cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {1, 2}, {11, 22}},
        {"centre anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {50, 25}, {10, 20}},
        {"ignored anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, true, {0, 0}, {10, 20}},
        {"scale about anchor",
         {0, 0},
         {0.5f, 0.5f},
         {100, 50},
         2,
         3,
         0,
         false,
         {100, 50},
         {100, 75}},
        {"clockwise rotation", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"rotation about anchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, false, {10, 5}, {5, 0}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(c.content);
        node->setAnchorPoint(c.anchor);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        node->setPosition(c.position);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        Point world = node->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-4);
        EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-4);
        // Going back with the same node shows that the two conversions undo each other in each
        // case.
        Point back = node->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
    }
}

TEST_F(NodeTest, NestedNodesConvertThroughEveryAncestor) {
    Node* root = Node::create();
    root->setPosition(100, 0);
    root->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(180);
    root->addChild(child);
    // Turned by 180 degrees, (1, 1) becomes (-1, -1); the child's position makes it (9, 9) in the
    // root, and the root's scale and position make it (118, 18).
    Point world = child->convertToWorldSpace(Point(1, 1));
    EXPECT_NEAR(world.x, 100 + 2 * (10 - 1), 1e-4);
    EXPECT_NEAR(world.y, 2 * (10 - 1), 1e-4);
    Point local = child->convertToNodeSpace(Point(118, 18));
    EXPECT_NEAR(local.x, 1, 1e-4);
    EXPECT_NEAR(local.y, 1, 1e-4);

    // This puts the anchor at (2, 1) in node space. The AR calls measure from there, so both must
    // apply the same offset for the round trip to end at (0, 0).
    child->setContentSize(Size(4, 2));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    Point ar = child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(Point(0, 0)));
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);
}

TEST_F(NodeTest, LeavingTheTreeWithCleanupStopsActionsAndSchedules) {
    Node* parent = Node::create();
    // The reference from new keeps the child alive after its removal, so its state can still be
    // examined.
    Node* child = new Node();
    parent->addChild(child);
    parent->onEnter();
    EXPECT_TRUE(child->isRunning());
    child->runAction(DelayTime::create(5));
    child->scheduleUpdate();
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    child->removeFromParentAndCleanup(true);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(child->retainCount(), 1u); // nothing else holds it
    child->release();
    parent->onExit();
}

TEST_F(NodeTest, ActionsOfANodeOutsideARunningSceneWaitForIt) {
    Node* node = Node::create();
    node->runAction(DelayTime::create(1));
    EXPECT_TRUE(director()->getScheduler() != nullptr);
    // Two seconds pass, twice the length of the action, but it stays paused while the node is not
    // running.
    for (int i = 0; i < 20; ++i)
        director()->getScheduler()->update(0.1f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->onEnter();
    // 1.1 s in all, one step more than the delay needs.
    for (int i = 0; i < 11; ++i)
        director()->getScheduler()->update(0.1f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->onExit();
}

TEST_F(NodeTest, ScriptHandlerIsReleasedThroughTheScriptEngine) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    Node* node = new Node();
    node->registerScriptHandler(11);
    // A node holds one script handler, so 11 is given back to the engine before 12 takes its
    // place.
    node->registerScriptHandler(12);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{11});
    EXPECT_EQ(node->getScriptHandler(), 12);
    // This was the only reference; destroying the node gives back handler 12.
    node->release();
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{11, 12}));
}

TEST_F(NodeTest, BoundingBoxFollowsTheTransform) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2);
    // 10 x 20 doubled is 20 x 40 and is centred on (100, 100), so the lower left corner is (100 -
    // 10, 100 - 20).
    Rect box = node->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 90);
    EXPECT_FLOAT_EQ(box.origin.y, 80);
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.size.height, 40);
}

} // namespace
