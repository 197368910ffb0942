// The audio engine plays into OpenAL Soft's wave writer; each test ends the engine (which
// closes the file) and follows its sounds through what was written.
#include "ScriptTestEngine.h"
#include "WaveAnalysis.h"
#include "WaveAudioOutput.h"

#include "stage/audio/AudioEngine.h"
#include "stage/io/FileUtils.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
using audio_test::kSilence;
using stage::AudioEngine;

// Tones of steps.ogg, half a second each, and of blip.ogg.
const std::vector<double> kSteps = {440, 660, 880, 1100};
const std::vector<double> kBlip = {1500};
// About 46 ms at 44.1 kHz; a step lasts about ten windows.
constexpr size_t kWindow = 2048;
constexpr double kWindowSeconds = 2048.0 / 44100.0;

void wait(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class AudioEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Read by OpenAL once, before its first device.
        unsetenv("ALSOFT_CONF");
        unsetenv("ALSOFT_DRIVERS");
        ASSERT_TRUE(useWaveAudioOutput(wavePath()));
    }
    static std::string wavePath() {
        return "/tmp/qn_audio_test_" + std::to_string(getpid()) + ".wav";
    }
    // Waits until the mixer has written `milliseconds` more of sound. The sounds move on
    // the mixer's time, which a loaded machine slows down, not on the wall clock. A guard
    // ends the wait if the writer stops; the checks of what was played then fail.
    static void waitPlayed(int milliseconds) {
        long target = -1;
        for (int i = 0; i < 4000; ++i) {
            long size = 0, byteRate = 0;
            if (writtenSound(size, byteRate)) {
                if (target < 0)
                    target = size + byteRate * milliseconds / 1000;
                else if (size >= target)
                    return;
            }
            wait(5);
        }
    }
    // The output's size and bytes per second, from its header.
    static bool writtenSound(long& size, long& byteRate) {
        std::ifstream in(wavePath(), std::ios::binary | std::ios::ate);
        if (!in)
            return false;
        size = static_cast<long>(in.tellg());
        unsigned char rate[4];
        in.seekg(28);
        if (size < 44 || !in.read(reinterpret_cast<char*>(rate), 4))
            return false;
        byteRate = rate[0] | rate[1] << 8 | rate[2] << 16 | static_cast<long>(rate[3]) << 24;
        return byteRate > 0;
    }
    void SetUp() override {
        ASSERT_TRUE(stage::FileUtils::sharedFileUtils()->setPackagePath(QN_AUDIO_PACKAGE));
    }
    void TearDown() override {
        AudioEngine::end();
        stage::FileUtils::purgeFileUtils();
        std::remove(wavePath().c_str());
    }
    AudioEngine* audio() { return AudioEngine::sharedEngine(); }
    // Ends the engine and reads what it played, window by window.
    std::vector<int> played(const std::vector<double>& tones) {
        AudioEngine::end();
        audio_test::Wave wave;
        EXPECT_TRUE(audio_test::readWave(wavePath(), wave));
        EXPECT_EQ(wave.rate, 44100);
        return audio_test::toneWindows(wave, tones, kWindow);
    }
    // Waits for the track to play out (a guard stops a track that never ends).
    void waitForTheEnd() {
        for (int i = 0; i < 600 && audio()->isBackgroundMusicPlaying(); ++i)
            wait(50);
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    }
    static int tonedWindows(const std::vector<int>& windows) {
        int count = 0;
        for (int entry : windows)
            count += entry != kSilence;
        return count;
    }
};

TEST_F(AudioEngineTest, MusicPausesInSilenceAndResumesWhereItStopped) {
    audio()->preloadBackgroundMusic("sound/steps.ogg");
    audio()->playBackgroundMusic("sound/steps.ogg", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    waitPlayed(750); // inside the second step
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    waitPlayed(500);
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    waitForTheEnd();

    const std::vector<int> windows = played(kSteps);
    // Every step once, in order: the resume neither started over nor skipped.
    EXPECT_EQ(audio_test::toneSequence(windows, 2), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NEAR(tonedWindows(windows) * kWindowSeconds, 2.0, 0.2);
    // The pause is a silence inside the second step. The window the pause cuts holds part
    // of a tone and may read as any tone, so runs shorter than two windows are left out.
    std::vector<std::pair<int, int>> runs;
    for (const auto& run : audio_test::runs(windows))
        if (run.second >= 2)
            runs.push_back(run);
    bool pausedInside = false;
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        pausedInside |= runs[i].first == kSilence && runs[i].second * kWindowSeconds > 0.3 &&
                        runs[i - 1].first == 1 && runs[i + 1].first == 1;
    EXPECT_TRUE(pausedInside);
}

TEST_F(AudioEngineTest, RewindStartsOverAndALoopingTrackGoesOnUntilStopped) {
    audio()->playBackgroundMusic("sound/steps.ogg", true);
    waitPlayed(750);
    audio()->rewindBackgroundMusic();
    waitPlayed(2300); // the whole track, then into the first step again
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    waitPlayed(300);

    const std::vector<int> windows = played(kSteps);
    EXPECT_EQ(audio_test::toneSequence(windows, 2), (std::vector<int>{0, 1, 0, 1, 2, 3, 0}));
    const auto last = audio_test::runs(windows).back();
    EXPECT_EQ(last.first, kSilence);
    EXPECT_GT(last.second * kWindowSeconds, 0.2);
}

TEST_F(AudioEngineTest, EffectsPauseResumeStopAndFollowTheirVolume) {
    const unsigned int id = audio()->playEffect("sound/blip.ogg", true);
    EXPECT_NE(id, 0u);
    waitPlayed(300);
    audio()->pauseEffect(id);
    waitPlayed(300);
    audio()->resumeEffect(id);
    waitPlayed(300);
    audio()->stopEffect(id);
    waitPlayed(300);
    audio()->setEffectsVolume(0);
    const unsigned int silent = audio()->playEffect("sound/blip.ogg", true);
    EXPECT_NE(silent, 0u);
    EXPECT_NE(silent, id);
    waitPlayed(300);

    auto runs = audio_test::runs(played(kBlip));
    ASSERT_FALSE(runs.empty());
    if (runs.front().first == kSilence)
        runs.erase(runs.begin()); // before the first play
    ASSERT_EQ(runs.size(), 4u);
    const int pattern[] = {0, kSilence, 0, kSilence};
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, pattern[i]) << i;
        EXPECT_GT(runs[i].second * kWindowSeconds, 0.15) << i;
    }
    // The stop and the play at volume 0 stay silent to the end.
    EXPECT_GT(runs.back().second * kWindowSeconds, 0.45);
}

struct BadSound {
    const char* name;
    std::string path;
    const char* logged;
};
void PrintTo(const BadSound& c, std::ostream* os) {
    *os << c.name;
}

// Stands for a corrupt file that the case writes itself.
const char* const kCorruptFile = "<corrupt file>";

class AudioEngineBadSound : public AudioEngineTest,
                            public ::testing::WithParamInterface<BadSound> {};

TEST_P(AudioEngineBadSound, LogsAndPlaysNothing) {
    const BadSound& c = GetParam();
    // The corrupt case writes its file under a name of its own process: ctest runs the cases
    // side by side.
    std::string path = c.path;
    if (path == kCorruptFile) {
        path = ::testing::TempDir() + "qn_audio_garbage_" + std::to_string(getpid()) + ".ogg";
        std::ofstream(path, std::ios::binary) << "OggS but not really a Vorbis stream";
    }
    LogCapture log;
    audio()->preloadEffect(path.c_str());
    EXPECT_EQ(audio()->playEffect(path.c_str(), false), 0u);
    audio()->playBackgroundMusic(path.c_str(), true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Nothing of it or of a later good track is lost.
    audio()->playBackgroundMusic("sound/steps.ogg", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(log.matching(c.logged).empty()) << c.logged;
    if (path != c.path)
        std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioEngineBadSound,
    ::testing::Values(BadSound{"Missing", "sound/none.ogg", "no sound file \"sound/none.ogg\""},
                      BadSound{"Corrupt", kCorruptFile, "is not an Ogg Vorbis sound"},
                      BadSound{"Unnamed", "", "no sound file named"}),
    [](const auto& info) { return std::string(info.param.name); });

// Scripts reach the engine through the generated module.
TEST_F(AudioEngineTest, ScriptsPlayThroughTheBoundClass) {
    ScriptTestEngine script;
    EXPECT_EQ(script.eval("AudioEngine:sharedEngine():playEffect('sound/blip.ogg') > 0"), "true");
    EXPECT_EQ(script.run("audio = AudioEngine:sharedEngine()\n"
                         "audio:setBackgroundMusicVolume(7)\n"
                         "audio:playBackgroundMusic('sound/steps.ogg', true)"),
              "");
    EXPECT_EQ(script.eval("audio:isBackgroundMusicPlaying(), audio:getBackgroundMusicVolume(), "
                          "audio:playEffect('sound/none.ogg')"),
              "true, 1, 0");
    EXPECT_NE(script.eval("audio:playEffect(audio)").find("error"), std::string::npos);
}

} // namespace
