#include "FboTestSupport.h"
#include "RenderFixture.h"

#include "stage/director/Director.h"

#include <cmath>
#include <functional>

using namespace stage;
using namespace gfxtest;
using namespace fbotest;

namespace {

// A node that runs a step once, while it is drawn into a render texture.
class HookNode : public Node {
public:
    static HookNode* create(std::function<void()> step) {
        HookNode* node = createNode<HookNode>();
        node->m_step = std::move(step);
        return node;
    }
    void draw() override {
        if (m_step && FrameBuffer::getRenderTextureStackTop() > 0) {
            auto step = std::move(m_step);
            m_step = nullptr;
            step();
        }
    }

private:
    std::function<void()> m_step;
};

class ProxyTextureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Director::sharedDirector()->setLazyPaintCount(3);
        m_panel = quadrantNode(8);
        m_panel->setPosition(10, 20);
        m_panel->setLazyPaint(true);
        m_root = Node::create();
        m_root->retain();
        m_root->addChild(m_panel);
    }
    void TearDown() override {
        m_root->release();
        RenderTest::TearDown();
    }

    void expectPanelDrawn() {
        EXPECT_TRUE(nearColor(pixel(12, 34), kRed, 0));
        EXPECT_TRUE(nearColor(pixel(24, 34), kGreen, 0));
        EXPECT_TRUE(nearColor(pixel(12, 22), kBlue, 0));
        EXPECT_TRUE(nearColor(pixel(24, 22), kWhite, 0));
        EXPECT_TRUE(nearColor(pixel(5, 5), kBlack, 0));
    }

    Node* m_panel = nullptr;
    Node* m_root = nullptr;
};

} // namespace

TEST_F(ProxyTextureTest, ALazyPanelIsCachedAfterThreeUnchangedFramesAndRedrawnWhenItChanges) {
    // Frames 1 and 2 draw the four layers; frame 3 paints them into the proxy (four
    // more) and still draws them; then one quad.
    const unsigned int expected[] = {4, 4, 8, 1, 1};
    for (unsigned int calls : expected) {
        EXPECT_EQ(render(m_root), calls);
        expectPanelDrawn();
    }
    EXPECT_FALSE(m_panel->isProxiDirty());
    EXPECT_TRUE(m_panel->isPixelLevel());

    // Moving the panel itself does not change its picture.
    m_panel->setPosition(11, 20);
    EXPECT_EQ(render(m_root), 1u);
    m_panel->setPosition(10, 20);

    // A change inside restarts the count.
    Node* child = static_cast<Node*>(m_panel->getChildren()->objectAtIndex(0));
    child->setVisible(false);
    child->setVisible(true);
    const unsigned int again[] = {4, 4, 8, 1};
    for (unsigned int calls : again) {
        EXPECT_EQ(render(m_root), calls);
        expectPanelDrawn();
    }

    // Lazy painting off: drawn normally, the old proxy is not shown.
    m_panel->setLazyPaint(false);
    EXPECT_EQ(render(m_root), 4u);
    expectPanelDrawn();
}

TEST_F(ProxyTextureTest, AContextLostWhileTheProxyIsPaintedLeavesItToBeRepainted) {
    render(m_root);
    render(m_root);
    // The third frame paints the proxy; the context goes in the middle of it.
    m_panel->addChild(HookNode::create([this] { loseAndRestoreContext(); }));
    Node* hook = static_cast<Node*>(m_panel->getChildren()->lastObject());
    // Adding the hook restarted the count.
    render(m_root);
    render(m_root);
    render(m_root);
    EXPECT_TRUE(m_panel->isProxiDirty());
    EXPECT_NE(hook, nullptr);

    // Drawn normally until the count is reached again, then from a good proxy.
    for (int frame = 0; frame < 5; ++frame) {
        render(m_root);
        expectPanelDrawn();
    }
    EXPECT_FALSE(m_panel->isProxiDirty());
    EXPECT_EQ(render(m_root), 1u);
    expectPanelDrawn();
}

TEST_F(ProxyTextureTest, AfterAContextLossSnapshotsAreRepaintedAndProxiesRecached) {
    for (int frame = 0; frame < 4; ++frame)
        render(m_root);
    Texture2D* snapshot = quadrantNode(2)->makeImage();
    snapshot->retain();
    Node* kept = quadrantNode(3);
    kept->retain();
    Texture2D* keptSnapshot = kept->makeImage();
    keptSnapshot->retain();
    drainPool();
    const std::vector<uint8_t> before = texturePixels(keptSnapshot);

    loseAndRestoreContext();

    // The snapshot of a node that is gone comes back clear; a living node paints again.
    EXPECT_EQ(texturePixels(snapshot), std::vector<uint8_t>(4 * 4 * 4, 0));
    EXPECT_EQ(texturePixels(keptSnapshot), before);
    snapshot->release();
    keptSnapshot->release();
    kept->release();
    // The count was reached before: the proxy is repainted at once.
    EXPECT_TRUE(m_panel->isProxiDirty());
    const unsigned int expected[] = {8, 1};
    for (unsigned int calls : expected) {
        EXPECT_EQ(render(m_root), calls);
        expectPanelDrawn();
    }
}

TEST_F(ProxyTextureTest, CleaningTheProxyReallocatesItAtTheNewContentSize) {
    for (int frame = 0; frame < 4; ++frame)
        render(m_root);
    ASSERT_NE(m_panel->getProxiTexture(), nullptr);
    EXPECT_EQ(m_panel->getProxiTexture()->getPixelsWide(), 16u);
    m_panel->setContentSize(Size(20, 16));
    m_panel->cleanProxiTexture();
    EXPECT_EQ(m_panel->getProxiTexture(), nullptr);
    render(m_root);
    ASSERT_NE(m_panel->getProxiTexture(), nullptr);
    EXPECT_EQ(m_panel->getProxiTexture()->getPixelsWide(), 20u);
}

TEST_F(ProxyTextureTest, AContentSizeNoTextureCanHoldGivesNoImageAndDrawsNormally) {
    const Size sizes[] = {Size(1e9f, 4), Size(4, std::nanf("")), Size(1e30f, 1e30f)};
    for (const Size& size : sizes) {
        Node* node = quadrantNode(8);
        node->setContentSize(size);
        EXPECT_EQ(node->makeImage(), nullptr) << size.width << "x" << size.height;
        node->setLazyPaint(true);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(render(node), 4u);
        EXPECT_EQ(node->getProxiTexture(), nullptr);
    }
}
