// The application's trips to the background pause the background music and the way back
// resumes it; destroying the application ends the audio engine.
#include "AppTestSupport.h"

#include "stage/audio/AudioEngine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using stage::AudioEngine;

TEST(AudioLifecycle, BackgroundPausesTheMusicForegroundResumesItShutdownEndsTheEngine) {
    AppRun app;
    std::ifstream sound(QN_TEST_SOUND, std::ios::binary);
    std::stringstream bytes;
    bytes << sound.rdbuf();
    app.writeFile("assets/sound/steps.ogg", bytes.str());
    app.options().backgroundAt = {5};
    app.options().foregroundAt = {15};
    ASSERT_TRUE(app.start());
    AudioEngine::sharedEngine()->playBackgroundMusic("sound/steps.ogg", true);
    EXPECT_TRUE(AudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    app.runUntil(5 * AppRun::kDt);
    EXPECT_FALSE(AudioEngine::sharedEngine()->isBackgroundMusicPlaying());
    app.runUntil(15 * AppRun::kDt);
    EXPECT_TRUE(AudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    // A looping track would still play in an engine that was not ended.
    app.host().shutdown();
    EXPECT_FALSE(AudioEngine::sharedEngine()->isBackgroundMusicPlaying());
    AudioEngine::end();
}
