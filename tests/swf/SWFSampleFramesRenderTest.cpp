// The sample's animations, built by qn_cspx from sample/swf and loaded from the built
// package as the game loads them, played side by side frame after frame against a
// reference strip of those frames (tests/swf/reference/sample_frames.png, one frame
// below the other). The strip is redrawn after an intended change with
//   QN_WRITE_SWF_REFERENCES=1 ctest --test-dir build/debug -R SwfSampleFrames
// and then looked at before it is committed.
#include "ReferencePicture.h"
#include "RenderFixture.h"

#include "stage/io/FileUtils.h"
#include "stage/scene/Node.h"
#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFMovieAction.h"
#include "swf_support/SWFPlayer.h"
#include "swf_support/SWFSprite.h"

#include <algorithm>

namespace {

using namespace stage;

constexpr int kFrames = 8;
constexpr float kFrameTime = 0.1f;

class SwfSampleFrames : public gfxtest::RenderTest {
protected:
    SwfSampleFrames() : RenderTest(200, 80) {}
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(FileUtils::sharedFileUtils()->setPackagePath(QN_BINARY_DIR "/sample/package"));
    }
};

} // namespace

// A looping character whose legs step on their own timeline, nested sprites under colour
// transforms, and an effect whose colour additions and alpha change every frame.
TEST_F(SwfSampleFrames, PlayAsTheirReferenceStrip) {
    const struct {
        const char* file;
        float x;
    } animations[] = {{"swf/walker.cspx", 32}, {"swf/orbit.cspx", 100}, {"swf/flash.cspx", 166}};
    Node* stage = Node::create();
    std::vector<SWFMovieAction*> actions;
    for (const auto& a : animations) {
        SWFPlayer* player = SWFPlayer::createWithFile(a.file);
        ASSERT_TRUE(player) << a.file;
        SWFSprite* sprite = SWFSprite::create();
        sprite->setPosition(Point(a.x, 40));
        stage->addChild(sprite);
        SWFMovieAction* action = SWFMovieAction::createWithFrameSequence(
            player->createFrameSequence(), player->getFrameRate());
        action->startWithTarget(sprite);
        actions.push_back(action);
    }
    std::vector<uint8_t> strip;
    for (int frame = 0; frame < kFrames; ++frame) {
        render(stage);
        strip.insert(strip.end(), m_frame.begin(), m_frame.end());
        for (SWFMovieAction* action : actions)
            action->step(kFrameTime);
    }
    gfxtest::expectReferencePicture(strip, m_width, m_height * kFrames,
                                    QN_SOURCE_DIR "/tests/swf/reference/sample_frames.png",
                                    "QN_WRITE_SWF_REFERENCES");
}
