// Timelines acting on containers: place, move and remove tags, frame advance and loop
// restarts, depth order, dirty propagation and quad reuse.
#include "SwfFixture.h"

#include "swf_support/SWFFrameQuad.h"
#include "swf_support/SWFFrameSequence.h"

namespace swftest {
namespace {

using stage::SWFFrameContain;
using stage::SWFFrameSequence;

using SwfTimelineTest = SwfTest;

// An empty depth and a child that is not a container both come back as null, so one null check
// covers both.
SWFFrameContain* childAt(SWFFrameContain* contain, int depth) {
    return dynamic_cast<SWFFrameContain*>(contain->getChild(depth));
}

TEST_F(SwfTimelineTest, PlaceOnAnEmptyDepthCreatesTheDefinitionsItem) {
    // flags 0x4005: character 7 at depth 5, nothing else.
    stage::SWFPlayer* player = loadDescription("cspx 10 10 1 a.png\n"
                                               "bitmap 7 0 0 1 1 0 0\nmain\n place 5 char 7\n");
    ASSERT_TRUE(player);
    SWFFrameSequence* sequence = player->createFrameSequence();
    SWFFrameContain* child = childAt(sequence, 5);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->getDeployId(), 7);
    // The place tag carries no matrix and no colours, so the child keeps the transform it was made
    // with.
    EXPECT_EQ(child->getTransform(), stage::SWFItemTransform());
    EXPECT_TRUE(child->getName().empty());
    EXPECT_EQ(sequence->getChildCount(), 1u);
}

TEST_F(SwfTimelineTest, MoveWithMatrixChangesOnlyTheMatrix) {
    // flags 0xA003: move + matrix at depth 3.
    stage::SWFPlayer* player = loadDescription(R"(cspx 10 10 1 a.png
bitmap 1 0 0 1 1 0 0
main
  place 3 char 1 color 10 20 30 40 1 2 3 0 name hand
  show
  place 3 move matrix 2 2 0 0 4 4
  show
)");
    ASSERT_TRUE(player);
    SWFFrameSequence* sequence = player->createFrameSequence();
    SWFFrameContain* before = childAt(sequence, 3);
    ASSERT_TRUE(before);
    // This has to be a copy: the move changes the same child in place, and a reference would end
    // up compared with itself.
    const stage::SWFItemTransform colours = before->getTransform();
    sequence->updateNextFrame();
    SWFFrameContain* after = childAt(sequence, 3);
    EXPECT_EQ(after, before);
    // The text gives both scales first (2 2 0 0 4 4), while the matrix holds them at its first and
    // fourth places.
    EXPECT_EQ(after->getTransform().getMatrix(), (stage::SWFMatrix{2, 0, 0, 2, 4, 4}));
    EXPECT_TRUE(after->getTransform().sameColors(colours));
    // The first four colour bytes are the multiply part; the other four, 1 2 3 0, are covered by
    // sameColors.
    EXPECT_EQ(after->getTransform().getMultiply(), stage::Color4B(10, 20, 30, 40));
    EXPECT_EQ(after->getName(), "hand");
}

TEST_F(SwfTimelineTest, SameCharacterAgainKeepsOrReplacesTheChild) {
    // Sprite 2 counts frames; the main timeline places it again on its second frame.
    const std::string head = "cspx 10 10 1 a.png\nbitmap 1 0 0 1 1 0 0\n"
                             "sprite 2\n place 0 char 1\n show\n show\n show\n"
                             "main\n place 1 char 2 matrix 1 1 0 0 3 3 name n\n show\n";
    // Without move the placed sprite stays and plays on. With move a new one takes its place and
    // inherits what the tag leaves out: the second case still has tx 3 and name n, the third
    // brings its own 9 and m.
    struct Case {
        const char* again;
        bool replaced;
        float tx;
        const char* name;
    } cases[] = {
        {" place 1 char 2\n show\n", false, 3, "n"},
        {" place 1 char 2 move\n show\n", true, 3, "n"},
        {" place 1 char 2 move matrix 1 1 0 0 9 9 name m\n show\n", true, 9, "m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.again);
        stage::SWFPlayer* player = loadDescription(head + c.again);
        ASSERT_TRUE(player);
        SWFFrameSequence* sequence = player->createFrameSequence();
        SWFFrameContain* first = childAt(sequence, 1);
        // The extra reference keeps a replaced child alive. Otherwise a new child could be given
        // the same address, and the comparison below would prove nothing.
        first->retain();
        ASSERT_EQ(first->getFrameIndex(), 2); // place, show
        sequence->updateNextFrame();
        SWFFrameContain* now = childAt(sequence, 1);
        EXPECT_EQ(now != first, c.replaced);
        // A kept child advanced with its parent; a new one starts at its first frame.
        EXPECT_EQ(now->getFrameIndex(), c.replaced ? 2 : 3);
        EXPECT_EQ(now->getTransform().getMatrix().tx, c.tx);
        EXPECT_EQ(now->getName(), c.name);
        first->release();
    }
}

// The index and the children are followed through three frames and a restart. The counts go 1, 2,
// 3 and back to 1, since the first frame places depth 1 only.
TEST_F(SwfTimelineTest, LoopRestartDropsChildrenTheFirstFrameDoesNotPlace) {
    stage::SWFPlayer* player = loadDescription(R"(cspx 10 10 1 a.png
bitmap 1 0 0 1 1 0 0
main
  place 1 char 1
  show
  place 2 char 1
  remove 1
  place 1 char 1
  show
  place 3 char 1
)");
    ASSERT_TRUE(player);
    SWFFrameSequence* sequence = player->createFrameSequence();
    EXPECT_EQ(sequence->getChildCount(), 1u);
    sequence->updateNextFrame();
    EXPECT_EQ(sequence->getChildCount(), 2u); // 1 (new) and 2
    sequence->updateNextFrame();              // the tail without show is one frame
    EXPECT_EQ(sequence->getChildCount(), 3u);
    // Taken only now, because the second frame removed and placed depth 1 again. The child that
    // must survive the restart is this later one, not the one from the first frame.
    SWFFrameContain* one = childAt(sequence, 1);
    sequence->updateNextFrame(); // restart: 1 is placed again and kept, 2 and 3 go
    EXPECT_EQ(sequence->getChildCount(), 1u);
    EXPECT_EQ(childAt(sequence, 1), one);
    // The index is that of the next tag: the restart has run the first frame's place and show,
    // tags 0 and 1.
    EXPECT_EQ(sequence->getFrameIndex(), 2);
}

TEST_F(SwfTimelineTest, ChildrenTraverseInAscendingDepth) {
    SWFFrameContain* contain = SWFFrameContain::create();
    // Added out of order, so that insertion order would read 312 and could not pass for depth
    // order.
    for (int depth : {3, 1, 2}) {
        SWFFrameContain* child = SWFFrameContain::create();
        child->setName(std::to_string(depth));
        contain->addChild(depth, child);
    }
    std::string order;
    // Returning false means not found, so the search goes on through all the children and leaves
    // their order behind.
    contain->findChild(
        [&order](stage::SWFFrameItem* item) {
            order += item->getName();
            return false;
        },
        false);
    EXPECT_EQ(order, "123");
    contain->removeChild(2);
    EXPECT_EQ(contain->getChild(2), nullptr);
    EXPECT_EQ(contain->getChildCount(), 2u);
}

TEST_F(SwfTimelineTest, QuadsAreRebuiltOnlyWhenTheTreeChanged) {
    stage::SWFPlayer* player = loadDescription(R"(cspx 10 20 1 a.png
bitmap 1 2 4 6 8 1 1
main
  place 1 char 1 name still
  place 2 char 1 name mover
  show
  show
  place 2 move matrix 1 1 0 0 5 0
  show
)");
    ASSERT_TRUE(player);
    SWFFrameSequence* sequence = player->createFrameSequence();
    ASSERT_EQ(sequence->getQuadCount(), 2u);
    // Read after the quads were first asked for, so an equal count later means that nothing was
    // rebuilt in between.
    const unsigned int built = sequence->getRebuildCount();
    const stage::V3F_C4B_T2F_C4F_Quad* quad = sequence->getQuad(1);
    // The file's y-down space flips into the content rect: (1, 1) -> (1, 19).
    EXPECT_FLOAT_EQ(quad->tl.vertices.x, 1);
    EXPECT_FLOAT_EQ(quad->tl.vertices.y, 19);
    // The bitmap is 6 wide and 8 high, so its far corner is (7, 9) in the file and (7, 20 - 9) =
    // (7, 11) here.
    EXPECT_FLOAT_EQ(quad->br.vertices.x, 7);
    EXPECT_FLOAT_EQ(quad->br.vertices.y, 11);

    sequence->updateNextFrame(); // an empty frame
    EXPECT_FALSE(sequence->isDirty());
    // The same address shows that the quads were reused where they are, not built again with equal
    // values.
    EXPECT_EQ(sequence->getQuad(1), quad);
    EXPECT_EQ(sequence->getRebuildCount(), built);

    sequence->updateNextFrame(); // moves one item
    EXPECT_TRUE(sequence->isDirty());
    // The matrix shifts the item by 5, from x 1 to 6, and the whole step costs a single rebuild.
    EXPECT_FLOAT_EQ(sequence->getQuad(1)->tl.vertices.x, 6);
    EXPECT_EQ(sequence->getRebuildCount(), built + 1);
    EXPECT_EQ(sequence->findChildByName("mover"), sequence->getChild(2));
    EXPECT_EQ(sequence->findChildByName(""), nullptr);
}

TEST_F(SwfTimelineTest, SequencesOfOnePlayerPlayIndependently) {
    stage::SWFPlayer* player = loadDescription("cspx 10 10 1 a.png\nbitmap 1 0 0 1 1 0 0\nmain\n "
                                               "place 1 char 1\n show\n remove 1\n show\n");
    ASSERT_TRUE(player);
    SWFFrameSequence* a = player->createFrameSequence();
    SWFFrameSequence* b = player->createFrameSequence();
    // Only a goes on to the frame that removes the child. If the playing position or the children
    // belonged to the player, b would lose its quad as well.
    a->updateNextFrame();
    EXPECT_EQ(a->getQuadCount(), 0u);
    EXPECT_EQ(b->getQuadCount(), 1u);
}

} // namespace
} // namespace swftest
