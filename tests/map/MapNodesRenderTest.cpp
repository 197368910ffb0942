// Map batch nodes and map objects on a real GL context.
#include "MapDescription.h"
#include "MapTestFiles.h"
#include "MapWriter.h"

#include "map/QnMapBatchNode.h"
#include "map/QnMapMultiBatchNode.h"
#include "map/QuarnObj.h"

#include "RenderFixture.h"

#include "stage/base/Array.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteBatchNode.h"

#include <fstream>

namespace {

// The textures are single opaque colours, so one pixel is enough to tell which texture a batch has
// drawn.
class MapNodes : public gfxtest::RenderTest {
protected:
    stage::Texture2D* solid(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16 * 16; ++i)
            rgba.insert(rgba.end(), {r, g, b, 255});
        return makeTexture(rgba, 16, 16);
    }
};

// The object files name this picture as their resource, so the object tests depend on it although
// it belongs to the app tests.
const char* kPicture = QN_SOURCE_DIR "/tests/app/reference/game_logo.png";

// Writes three cells that differ in how they load: a still one, a hidden one and an animated one
// with two frames. The flag changes only whether the object is marked as a single picture. Returns
// the path of the file.
std::string objectFile(const char* name, bool single) {
    QuarnObjContent content;
    content.singlePicture = single;
    content.gridColumns = 3;
    content.gridRows = 1;
    content.cellWidth = content.cellHeight = 8;
    content.resource = {4, kPicture};
    content.present = true;
    QuarnCell still;
    still.col = 0;
    still.x = 1;
    QuarnCell hidden; // a still cell with a negative position and no frames
    hidden.col = 1;
    hidden.x = -1;
    QuarnCell animated;
    animated.col = 2;
    animated.animated = true;
    animated.delay = 6;
    animated.frames = {{0, 0}, {1, 0}};
    content.cells = {still, hidden, animated};
    return writeTestFile(name, mapbuild::writeObjFile(content));
}

} // namespace

TEST_F(MapNodes, TheBatchNodeAdoptsTheFirstTextureUntilEmptied) {
    stage::Texture2D* red = solid(255, 0, 0);
    stage::Texture2D* blue = solid(0, 0, 255);
    QnMapBatchNode* batch = QnMapBatchNode::create();
    EXPECT_EQ(render(batch), 0u); // an empty node draws nothing

    stage::Sprite* a = stage::Sprite::createWithTexture(red);
    a->setPosition(stage::Point(20, 20));
    // The node has no texture of its own yet and takes the one of this first sprite. The second
    // red sprite fits the same texture, so both go out in one draw.
    batch->addChild(a, 0, 1);
    batch->addChild(stage::Sprite::createWithTexture(red), 0, 2);
    EXPECT_EQ(batch->getTexture(), red);
    EXPECT_EQ(render(batch), 1u);
    EXPECT_TRUE(gfxtest::nearColor(pixel(20, 20), stage::Color4B(255, 0, 0, 255)));

    // Emptying the node also gives up the adopted texture. Without that, the blue sprite added
    // next would not fit the red batch.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(render(batch), 0u);
    stage::Sprite* b = stage::Sprite::createWithTexture(blue);
    b->setPosition(stage::Point(20, 20));
    batch->addChild(b, 0, 3);
    EXPECT_EQ(batch->getTexture(), blue);
    render(batch);
    EXPECT_TRUE(gfxtest::nearColor(pixel(20, 20), stage::Color4B(0, 0, 255, 255)));
}

TEST_F(MapNodes, TheMultiBatchNodeKeepsOneBatchPerTexture) {
    stage::Texture2D* red = solid(255, 0, 0);
    stage::Texture2D* blue = solid(0, 0, 255);
    QnMapMultiBatchNode* multi = QnMapMultiBatchNode::create();
    // The first sprite of a texture decides its batch's order and tag, here 5 and 50. The third
    // sprite is red again and joins that batch, so its own 7 and 70 create nothing new.
    multi->addChild(stage::Sprite::createWithTexture(red), 5, 50);
    multi->addChild(stage::Sprite::createWithTexture(blue), 6, 60);
    multi->addChild(stage::Sprite::createWithTexture(red), 7, 70);
    ASSERT_EQ(multi->getChildrenCount(), 2u);
    auto* first = static_cast<stage::SpriteBatchNode*>(multi->getChildByTag(50));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getZOrder(), 5);
    EXPECT_EQ(first->getTexture(), red);
    EXPECT_EQ(first->getChildrenCount(), 2u);
    // One draw for each texture, not one for each of the three sprites.
    EXPECT_EQ(render(multi), 2u);
}

// Scripts reach both as plain nodes: a node that is not a sprite is refused, logged.
TEST_F(MapNodes, TheBatchNodesRefuseWhatIsNotASprite) {
    QnMapBatchNode* batch = QnMapBatchNode::create();
    QnMapMultiBatchNode* multi = QnMapMultiBatchNode::create();
    for (stage::Node* parent :
         {static_cast<stage::Node*>(batch), static_cast<stage::Node*>(multi)}) {
        stage::Node* node = stage::Node::create();
        // Neither the plain node nor the null may become a child, and the refused node must be
        // left without a parent.
        parent->addChild(node, 0, 1);
        parent->addChild(nullptr, 0, 2);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_EQ(node->getParent(), nullptr);
    }
    // A refusal must not spoil the batch: a real sprite still goes in afterwards.
    batch->addChild(stage::Sprite::createWithTexture(solid(255, 0, 0)), 0, 3);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
}

TEST_F(MapNodes, ObjectsLoadTheirCellsAndSkipFramelessNegativeOnes) {
    QuarnObj* obj = QuarnObj::create(objectFile("cells.obj", false).c_str());
    ASSERT_TRUE(obj->isLoaded());
    ASSERT_TRUE(obj->getBatchNode());
    // Of the three cells, the still one and the animated one give a sprite, and the hidden one is
    // skipped.
    EXPECT_EQ(obj->getBatchNode()->getChildrenCount(), 2u);
    // The object is released without a retain before it, so create hands its reference to the
    // caller.
    obj->release();

    QuarnObj* single = QuarnObj::create(objectFile("single.obj", true).c_str());
    EXPECT_TRUE(single->isLoaded());
    // The same three cells marked as a single picture give one child directly under the object.
    EXPECT_EQ(single->getChildrenCount(), 1u);
    single->release();

    std::string damaged = objectFile("damaged.obj", false);
    // The stream is a temporary that closes at the end of this statement, so the extra byte is on
    // disk before the object is loaded.
    std::ofstream(damaged, std::ios::app) << 'x'; // the length field no longer matches
    QuarnObj* bad = QuarnObj::create(damaged.c_str());
    // A damaged file still gives an object, only one that is not loaded and has no children, and
    // it needs its release like the others.
    EXPECT_FALSE(bad->isLoaded());
    EXPECT_EQ(bad->getChildrenCount(), 0u);
    bad->release();
}
