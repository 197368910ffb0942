// Scene-graph nodes attached to named containers of a playing animation: they follow
// the container's world matrix (the file's y-down space flipped into the stage's
// y-up space) and come back to their own transform when they leave it.
#include "CspxBuilder.h"
#include "RenderFixture.h"

#include "stage/scene/Node.h"
#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFPlayer.h"

namespace {

using namespace stage;

// A 40 × 40 stage. Frame 0: "hand" at (20, 10), "foot" scaled by 2. Frame 1: "hand"
// moves to (30, 5). Frame 2: "foot" is removed.
const char* const kAnimation = R"(
cspx 40 40 10 a.png
bitmap 1 0 0 1 1 0 0
sprite 2
  place 0 char 1
  show
main
  place 1 char 2 matrix 1 1 0 0 20 10 name hand
  place 2 char 2 matrix 2 2 0 0 0 0 name foot
  show
  place 1 move matrix 1 1 0 0 30 5
  show
  remove 2
  show
)";

class SwfNodeAttachTest : public gfxtest::RenderTest {
protected:
    void SetUp() override {
        gfxtest::RenderTest::SetUp();
        std::vector<uint8_t> bytes;
        std::string error, texture;
        ASSERT_TRUE(cspx::buildCspx(kAnimation, bytes, error)) << error;
        m_player = new SWFPlayer();
        ASSERT_TRUE(m_player->buildEntrys(bytes.data(), bytes.size(), texture));
        m_sequence = m_player->createFrameSequence();
        m_sequence->retain();
        m_node = Node::create();
        m_node->retain();
        m_node->setPosition(Point(2, 3));
        drainPool();
    }
    void TearDown() override {
        m_node->release();
        m_sequence->release();
        m_player->release();
        gfxtest::RenderTest::TearDown();
    }
    // Where the node's origin lands in its parent's space.
    Point origin() { return m_node->nodeToParentTransform().apply(Point(0, 0)); }
    // The next frame with its transform pass, and the items the frame dropped gone.
    void nextFrame() {
        m_sequence->updateNextFrame();
        m_sequence->getQuadCount();
        drainPool();
    }

    SWFPlayer* m_player = nullptr;
    SWFFrameSequence* m_sequence = nullptr;
    Node* m_node = nullptr;
};

TEST_F(SwfNodeAttachTest, FollowsTheWorldMatrixUntilDetached) {
    SWFFrameContain* hand = m_sequence->findChildByName("hand");
    ASSERT_TRUE(hand);
    hand->attachNode(m_node);
    EXPECT_EQ(m_node->getTransformer(), hand);
    EXPECT_EQ(m_node->retainCount(), 2u);
    // (x, y) of the file lands at (x, 40 - y), before any transform pass too.
    EXPECT_EQ(origin(), Point(22, 27));

    nextFrame();
    EXPECT_EQ(origin(), Point(32, 32));
    // The inverse follows the container as well: nothing of the old place is cached.
    EXPECT_EQ(m_node->parentToNodeTransform().apply(Point(32, 32)), Point(0, 0));

    hand->deattachNode(m_node);
    EXPECT_EQ(m_node->getTransformer(), nullptr);
    EXPECT_EQ(m_node->retainCount(), 1u);
    EXPECT_EQ(origin(), Point(2, 3));
    EXPECT_EQ(m_node->parentToNodeTransform().apply(Point(2, 3)), Point(0, 0));
}

TEST_F(SwfNodeAttachTest, OneContainerAtATimeAndNoneAfterItIsGone) {
    SWFFrameContain* hand = m_sequence->findChildByName("hand");
    SWFFrameContain* foot = m_sequence->findChildByName("foot");
    ASSERT_TRUE(hand && foot);
    hand->attachNode(m_node);
    hand->attachNode(m_node);
    EXPECT_EQ(m_node->retainCount(), 2u);

    // Moving to another container leaves the first: its later passes and its end no
    // longer touch the node.
    foot->attachNode(m_node);
    EXPECT_EQ(m_node->getTransformer(), foot);
    EXPECT_EQ(m_node->retainCount(), 2u);
    EXPECT_EQ(origin(), Point(4, 34));
    hand->deattachNode(m_node);
    EXPECT_EQ(m_node->getTransformer(), foot);

    nextFrame(); // "hand" moves, "foot" stays
    EXPECT_EQ(origin(), Point(4, 34));
    nextFrame(); // "foot" is removed and destroyed
    EXPECT_EQ(m_sequence->findChildByName("foot"), nullptr);
    EXPECT_EQ(m_node->getTransformer(), nullptr);
    EXPECT_EQ(m_node->retainCount(), 1u);
    EXPECT_EQ(origin(), Point(2, 3));
}

} // namespace
