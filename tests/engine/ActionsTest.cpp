/*
 * Steps actions on nodes through the director's scheduler and checks positions, opacity, callbacks
 * and the number of actions left. Nodes become running by a direct onEnter in running(), which
 * also lists them; leaveAll() at the end of a test takes them out again. Receiver records the
 * calls made by callback actions, and TintedNode supplies the opacity that fades work on. Frame
 * lengths are chosen so that the checks fall before, on or after the end of an action.
 */
#include "EngineFixture.h"

#include "stage/actions/ActionManager.h"
#include "stage/actions/CallFunc.h"
#include "stage/actions/DelayTime.h"
#include "stage/actions/Fade.h"
#include "stage/actions/Move.h"
#include "stage/actions/RepeatForever.h"
#include "stage/actions/Sequence.h"
#include "stage/base/RGBAProtocol.h"
#include "stage/scene/CallFuncN.h"
#include "stage/scene/Node.h"
#include "stage/scheduler/Scheduler.h"

#include <functional>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

// A plain Node has no opacity, so this one adds the colour protocol and merely stores the values
// for the tests to read.
class TintedNode : public Node, public RGBAProtocol {
public:
    static TintedNode* create() {
        auto* node = new TintedNode();
        node->init();
        // The pool takes over the reference from new; a caller who needs the node after the pool
        // is drained has to retain it.
        node->autorelease();
        return node;
    }
    void setColor(const Color3B& color) override { m_color = color; }
    const Color3B& getColor() const override { return m_color; }
    void setOpacity(uint8_t opacity) override { m_opacity = opacity; }
    uint8_t getOpacity() const override { return m_opacity; }

private:
    Color3B m_color;
    uint8_t m_opacity = 255;
};

// Receives the calls of CallFunc actions.
class Receiver : public Ref {
public:
    // Records null so that both kinds of callback can be counted in one list.
    void called() { calls.push_back(nullptr); }
    void calledWith(Node* node) {
        calls.push_back(node);
        // The node is recorded before the hook runs, because the hook may remove it from its
        // parent. The hook is empty unless a test sets it.
        if (onCall)
            onCall(node);
    }
    std::vector<Node*> calls;
    std::function<void(Node*)> onCall;
};

class ActionsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        receiver = new Receiver();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Drops the reference from SetUp after the base fixture has gone, so the receiver is still
        // there for any action that ends during that teardown.
        receiver->release();
    }
    // A running node: its actions are stepped by the director's scheduler.
    template <typename T> T* running(T* node) {
        node->onEnter();
        entered.push_back(node);
        return node;
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            director()->getScheduler()->update(dt);
    }
    // TearDown does not do this, so a test that uses running() calls it at its end. Clearing the
    // list keeps a second call from leaving the same nodes twice.
    void leaveAll() {
        for (Node* node : entered)
            node->onExit();
        entered.clear();
    }
    Receiver* receiver = nullptr;
    std::vector<Node*> entered;
};

TEST_F(ActionsTest, LogoSequenceCallsBackAfterThreeSecondsWithTheNode) {
    TintedNode* logo = running(TintedNode::create());
    logo->runAction(
        Sequence::create({DelayTime::create(2), FadeOut::create(1),
                          CallFuncN::create(receiver, callfuncN_selector(Receiver::calledWith))}));
    const float dt = 1.0f / 30;
    frames(60, dt);
    EXPECT_EQ(logo->getOpacity(), 255);
    // Half of the one-second fade has passed: 255 * 0.5 = 127.5, so the tolerance of 1 allows
    // either rounding.
    frames(15, dt); // 2.5 s
    EXPECT_NEAR(logo->getOpacity(), 128, 1);
    // This makes 89 frames, about 2.97 s, one frame short of the end, so the callback must still
    // be waiting.
    frames(14, dt);
    EXPECT_TRUE(receiver->calls.empty());
    frames(1, dt); // the 90th frame: 3 s
    EXPECT_EQ(receiver->calls, std::vector<Node*>{logo});
    EXPECT_EQ(logo->getOpacity(), 0);
    EXPECT_EQ(logo->numberOfRunningActions(), 0u);
    frames(30, dt);
    EXPECT_EQ(receiver->calls.size(), 1u);
    leaveAll();
}

TEST_F(ActionsTest, OneLongStepRunsEveryPartOfASequenceOnce) {
    Node* node = running(Node::create());
    node->runAction(
        Sequence::create({MoveBy::create(1, Point(10, 0)),
                          CallFunc::create(receiver, callfunc_selector(Receiver::called)),
                          MoveBy::create(1, Point(0, 10))}));
    // One step of 5 s passes the end of the whole 2 s sequence. The callback in the middle takes
    // no time and must still run, and both moves must reach their full distance.
    frames(1, 5.0f);
    EXPECT_EQ(receiver->calls.size(), 1u);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    EXPECT_FLOAT_EQ(node->getPosition().y, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    leaveAll();
}

TEST_F(ActionsTest, CallTargetIsRetainedWhileTheActionLives) {
    unsigned int refs = receiver->retainCount();
    CallFunc* call = CallFunc::create(receiver, callfunc_selector(Receiver::called));
    call->retain();
    EXPECT_EQ(receiver->retainCount(), refs + 1);
    // The pool still holds the reference from create, so the action dies at the drain below and
    // lets go of the receiver then.
    call->release();
    PoolManager::sharedPoolManager()->drain();
    EXPECT_EQ(receiver->retainCount(), refs);
}

struct FadeCase {
    const char* name;
    // A function and not a finished action, so that the action is made when its case runs.
    std::function<Action*()> make;
    uint8_t start;
    uint8_t half;
    uint8_t end;
};

TEST_F(ActionsTest, FadesActOnTheOpacity) {
    const FadeCase cases[] = {
        {"fade in ignores the start", [] { return FadeIn::create(1); }, 200, 128, 255},
        {"fade out ignores the start", [] { return FadeOut::create(1); }, 100, 128, 0},
        {"fade to starts where it is", [] { return FadeTo::create(1, 100); }, 200, 150, 100},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TintedNode* node = running(TintedNode::create());
        // The start value tells the kinds apart: fading in from 200 is still at 128 halfway, so it
        // counts from 0, whereas fading to 100 goes from 200 through 150.
        node->setOpacity(c.start);
        node->runAction(c.make());
        frames(1, 0.5f);
        EXPECT_NEAR(node->getOpacity(), c.half, 1);
        frames(1, 0.5f);
        EXPECT_EQ(node->getOpacity(), c.end);
    }
    leaveAll();
}

TEST_F(ActionsTest, FadeOnANodeWithoutOpacityDoesNothing) {
    Node* node = running(Node::create());
    node->runAction(FadeOut::create(1));
    frames(3, 0.5f);
    // The fade still takes its one second and is then removed like any other action, though there
    // is nothing to change.
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    leaveAll();
}

TEST_F(ActionsTest, MoveToAndMoveBy) {
    Node* a = running(Node::create());
    Node* b = running(Node::create());
    a->setPosition(10, 10);
    b->setPosition(10, 10);
    a->runAction(MoveTo::create(2, Point(30, -10)));
    b->runAction(MoveBy::create(2, Point(30, -10)));
    // Halfway, the absolute move is midway between (10, 10) and (30, -10), at (20, 0). The
    // relative one has added half of (30, -10), giving (25, 5).
    frames(1, 1.0f);
    EXPECT_FLOAT_EQ(a->getPosition().x, 20);
    EXPECT_FLOAT_EQ(a->getPosition().y, 0);
    EXPECT_FLOAT_EQ(b->getPosition().x, 25);
    EXPECT_FLOAT_EQ(b->getPosition().y, 5);
    // Two seconds where one is left: the extra time must not carry the nodes past their ends.
    frames(2, 1.0f);
    EXPECT_FLOAT_EQ(a->getPosition().x, 30);
    EXPECT_FLOAT_EQ(b->getPosition().x, 40);
    EXPECT_FLOAT_EQ(b->getPosition().y, 0);
    leaveAll();
}

TEST_F(ActionsTest, RepeatForeverCarriesTheOvershootIntoTheNextRound) {
    Node* node = running(Node::create());
    node->runAction(RepeatForever::create(MoveBy::create(1, Point(10, 0))));
    frames(3, 0.4f); // 1.2 s: one full round and 0.2 of the next
    // If the 0.2 s over were dropped at the end of the round, x would be 10 here and not 12.
    EXPECT_NEAR(node->getPosition().x, 12, 1e-4);
    frames(100, 0.4f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // 103 frames of 0.4 s are 41.2 s, at 10 units a second. The tolerance is wider than above
    // because float errors add up over the rounds.
    EXPECT_NEAR(node->getPosition().x, 412, 1e-2);
    leaveAll();
}

TEST_F(ActionsTest, RepeatedSequenceCallsOncePerRound) {
    Node* node = running(Node::create());
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f),
                          CallFuncN::create(receiver, callfuncN_selector(Receiver::calledWith))})));
    // 2.5 s in rounds of 0.5 s make five calls.
    frames(10, 0.25f);
    EXPECT_EQ(receiver->calls.size(), 5u);
    leaveAll();
}

TEST_F(ActionsTest, CallbackThatRemovesItsNodeEndsAllItsActions) {
    Node* parent = running(Node::create());
    Node* node = Node::create();
    parent->addChild(node);
    // The removal happens while the action manager is stepping this very node, and the cleanup
    // stops its actions.
    receiver->onCall = [](Node* n) { n->removeFromParentAndCleanup(true); };
    node->runAction(
        Sequence::create({DelayTime::create(0.1f),
                          CallFuncN::create(receiver, callfuncN_selector(Receiver::calledWith))}));
    // A second action with plenty of time left shows that the cleanup ends more than the sequence
    // that made the call.
    node->runAction(MoveBy::create(10, Point(100, 0)));
    frames(1, 0.1f);
    EXPECT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(director()->getActionManager()->numberOfRunningActionsInTarget(node), 0u);
    frames(5, 0.1f);
    EXPECT_EQ(receiver->calls.size(), 1u);
    leaveAll();
}

TEST_F(ActionsTest, PausedTargetKeepsItsActionsUntilResumed) {
    Node* node = running(Node::create());
    node->runAction(MoveBy::create(1, Point(10, 0)));
    frames(1, 0.5f);
    node->pauseSchedulerAndActions();
    // Two seconds pass while paused, more than the move has left. After resuming, it goes on from
    // 0.5 s, so one more half second brings it exactly to 10.
    frames(4, 0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 5);
    node->resumeSchedulerAndActions();
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    leaveAll();
}

TEST_F(ActionsTest, ActionsAreFoundAndStoppedByTag) {
    Node* node = running(Node::create());
    Action* move = MoveBy::create(1, Point(10, 0));
    move->setTag(7);
    node->runAction(move);
    // This action gets no tag, so stopping tag 7 must leave it running.
    node->runAction(DelayTime::create(1));
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    leaveAll();
}

} // namespace
