// Players loaded from files with their atlas on a real GL context: the cache, the
// preloading job's ticks, and a sprite drawing the frames of an animation.
#include "CspxBuilder.h"
#include "GfxTestSupport.h"
#include "RenderFixture.h"

#include "stage/base/Clock.h"
#include "stage/platform/Log.h"
#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFMovieAction.h"
#include "swf_support/SWFPlayer.h"
#include "swf_support/SWFPlayerCache.h"
#include "swf_support/SWFPlayerWorkThread.h"
#include "swf_support/SWFSprite.h"

namespace {

using namespace stage;

// 16 × 8 pixels: a red square on the left, a white one on the right.
std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool red = x < 8;
            rgba.insert(rgba.end(), {255, static_cast<uint8_t>(red ? 0 : 255),
                                     static_cast<uint8_t>(red ? 0 : 255), 255});
        }
    return rgba;
}

// Frame 0: the red square scaled to 16 × 16 at (4, 4). Frame 1: it moves to (20, 20)
// and the white square appears at (0, 0), multiplied to black and given a green offset.
const char* const kAnimation = R"(
cspx 40 40 10 atlas.png
bitmap 1 0 0 8 8 0 0
bitmap 2 8 0 8 8 0 0
main
  place 1 char 1 matrix 2 2 0 0 4 4
  show
  place 1 move matrix 2 2 0 0 20 20
  place 2 char 2 color 0 0 0 255 0 255 0 0
  show
)";

// Every read of the time is 3 ms after the previous one: each load the job makes
// between two reads takes 3 ms.
class LoadTimeClock : public Clock {
public:
    int64_t nowMicros() override { return m_now += 3000; }
    void sleepMillis(unsigned int) override {}

private:
    int64_t m_now = 0;
};

class Progress : public Ref {
public:
    void onProgress(int value) { values.push_back(value); }
    std::vector<int> values;
};

class SwfPlayerRenderTest : public gfxtest::RenderTest {
protected:
    void SetUp() override {
        gfxtest::RenderTest::SetUp();
        m_dir.write("atlas.png", gfxtest::encodePNG(atlasPixels(), 16, 8, true));
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(cspx::buildCspx(kAnimation, bytes, error)) << error;
        m_file = m_dir.write("anim.cspx", bytes);
        m_dir.write("untextured.cspx",
                    std::vector<uint8_t>(bytes.begin(), bytes.end())); // atlas beside it
        std::vector<uint8_t> lost;
        ASSERT_TRUE(cspx::buildCspx("cspx 1 1 1 gone.png\n", lost, error));
        m_dir.write("sub/lost.cspx", lost);
        setLogSink([this](int, const std::string&, const std::string& message) {
            m_log.push_back(message);
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        SWFPlayerCache::purgeSharedPlayerCache();
        gfxtest::RenderTest::TearDown();
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    gfxtest::TempDir m_dir;
    std::string m_file;
    std::vector<std::string> m_log;
};

TEST_F(SwfPlayerRenderTest, CacheSharesPlayersAndLogsFailures) {
    SWFPlayerCache* cache = SWFPlayerCache::sharedPlayerCache();
    SWFPlayer* player = cache->addSWFPlayerWithFile(m_file);
    ASSERT_TRUE(player);
    EXPECT_EQ(cache->addSWFPlayerWithFile(m_file), player);
    EXPECT_EQ(player->getTextureSize().width, 16);

    EXPECT_EQ(cache->addSWFPlayerWithFile(m_dir.path() + "/missing.cspx"), nullptr);
    EXPECT_TRUE(logged("error while create SWF Player!"));
    EXPECT_EQ(cache->addSWFPlayerWithFile(m_dir.path() + "/sub/lost.cspx"), nullptr);
    EXPECT_EQ(cache->count(), 1u);

    cache->removeSWFPlayerForFile(m_file);
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(SwfPlayerRenderTest, PreloadingLoadsWithinTheStepBudget) {
    LoadTimeClock clock;
    Clock::setTimer(&clock);
    Progress* target = new Progress();
    SWFPlayerWorkThread* job = SWFPlayerWorkThread::create();
    EXPECT_FLOAT_EQ(job->getInterval(), 0.05f);
    for (const char* name : {"anim.cspx", "untextured.cspx", "anim.cspx"})
        job->addSWFPlayerWithFile(m_dir.path() + "/" + name);
    EXPECT_EQ(job->getTotal(), 3);
    job->start(target, worknotify_selector(Progress::onProgress));
    EXPECT_EQ(target->retainCount(), 2u);

    job->schaduler(0.05f); // loads 0 and 1: 6 ms after the tick began
    EXPECT_EQ(target->values, std::vector<int>({0}));
    EXPECT_EQ(SWFPlayerCache::sharedPlayerCache()->count(), 2u);
    job->schaduler(0.05f); // loads 2 (cached) and finishes
    EXPECT_EQ(target->values, std::vector<int>({0, -1}));
    EXPECT_EQ(job->getTotal(), 0);
    EXPECT_FALSE(job->isStarted());
    EXPECT_EQ(target->retainCount(), 1u);
    Clock::setTimer(nullptr);
    target->release();
}

TEST_F(SwfPlayerRenderTest, SpriteDrawsTheFramesOfTheMovie) {
    SWFPlayer* player = SWFPlayer::createWithFile(m_file);
    ASSERT_TRUE(player);
    SWFFrameSequence* sequence = player->createFrameSequence();
    SWFSprite* sprite = SWFSprite::create();
    sprite->setPosition(Point(80, 60)); // the 40 × 40 stage spans (60, 40) to (100, 80)
    SWFMovieAction* action = SWFMovieAction::createWithFrameSequence(sequence, 10);
    action->startWithTarget(sprite);
    EXPECT_EQ(sprite->getQuadCount(), 1u);

    // File (x, y), y down, shows at (60 + x, 80 - y).
    EXPECT_EQ(render(sprite), 1u);
    EXPECT_TRUE(gfxtest::nearColor(pixel(72, 68), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(gfxtest::nearColor(pixel(88, 52), Color4B(0, 0, 0, 255)));

    action->step(0.1f);
    EXPECT_EQ(sprite->getQuadCount(), 2u);
    render(sprite);
    EXPECT_TRUE(gfxtest::nearColor(pixel(72, 68), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(gfxtest::nearColor(pixel(88, 52), Color4B(255, 0, 0, 255)));
    // White × black + green offset × alpha.
    EXPECT_TRUE(gfxtest::nearColor(pixel(64, 76), Color4B(0, 255, 0, 255)));

    action->step(0.1f); // the loop restarts: only the red square at (4, 4)
    render(sprite);
    EXPECT_EQ(sprite->getQuadCount(), 1u);
    EXPECT_TRUE(gfxtest::nearColor(pixel(72, 68), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(gfxtest::nearColor(pixel(64, 76), Color4B(0, 0, 0, 255)));
}

} // namespace
