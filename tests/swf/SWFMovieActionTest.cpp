// The movie action's frame arithmetic: whole frame durations advance the sequence, the
// remainder carries into the next step.
#include "SwfFixture.h"

#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFMovieAction.h"

#include <string>
#include <vector>

namespace swftest {
namespace {

using SwfMovieActionTest = SwfTest;

TEST_F(SwfMovieActionTest, AdvancesWholeFramesOfTheAccumulatedTime) {
    std::string description = "cspx 1 1 1 a.png\nmain\n";
    // Far more frames than the three a case uses at most, so the sequence does not wrap and index
    // differences count frames.
    for (int i = 0; i < 40; ++i)
        description += " show\n";
    stage::SWFPlayer* player = loadDescription(description);
    ASSERT_TRUE(player);
    // At rate 10 a frame lasts 0.1 s, so a step of 0.25 s gives 2 frames and leaves 0.05 s. At
    // rate 12 the first 0.05 s is too short, and the second brings the total past 1/12 s.
    struct Case {
        int rate;
        std::vector<float> steps;
        std::vector<int> framesAfterEach;
        double remainder;
    } cases[] = {
        {4, {0.5f}, {2}, 0},
        {10, {0.25f}, {2}, 0.05},
        {12, {0.05f, 0.05f}, {0, 1}, 0.1 - 1 / 12.0},
        {0, {1.5f}, {1}, 0.5},
        {-5, {2.0f}, {2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        stage::SWFFrameSequence* sequence = player->createFrameSequence();
        stage::SWFMovieAction* action =
            stage::SWFMovieAction::createWithFrameSequence(sequence, c.rate);
        // Rates of zero or below count as 1, which keeps the frame duration finite and positive.
        EXPECT_EQ(action->getFrameRate(), c.rate > 0 ? c.rate : 1);
        const int start = sequence->getFrameIndex();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            action->step(c.steps[i]);
            EXPECT_EQ(sequence->getFrameIndex() - start, c.framesAfterEach[i]) << i;
        }
        EXPECT_FALSE(action->isDone());
        // The remainder shows in how much more time the next frame needs.
        const int before = sequence->getFrameIndex();
        // Stops 2 ms short of the next frame and then goes 2 ms past it, a margin that absorbs
        // float rounding. At rate 10 the time reaches 0.098 s, then 0.102 s.
        const double duration = 1.0 / action->getFrameRate();
        action->step(static_cast<float>(duration - c.remainder - 0.002));
        EXPECT_EQ(sequence->getFrameIndex(), before);
        action->step(0.004f);
        EXPECT_EQ(sequence->getFrameIndex(), before + 1);
    }
}

} // namespace
} // namespace swftest
