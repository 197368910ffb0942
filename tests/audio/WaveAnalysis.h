#pragma once
// Reads what OpenAL Soft's wave writer wrote and tells, window by window, which of a few
// tones sounds in it (or silence), so that tests can follow a sound through the output.
#include <string>
#include <vector>

namespace audio_test {

struct Wave {
    long rate = 0;
    std::vector<float> mono; // channels averaged, -1 to 1
};

// 16-bit or 32-bit float PCM, plain or extensible; false when the file is not one.
bool readWave(const std::string& path, Wave& wave);

constexpr int kSilence = -1;

// One entry a window of `window` samples: the index in `tones` (Hz) of the loudest of
// them, or kSilence when the window is quiet.
std::vector<int> toneWindows(const Wave& wave, const std::vector<double>& tones, size_t window);

// Runs of equal entries: (entry, number of windows).
std::vector<std::pair<int, int>> runs(const std::vector<int>& windows);

// The runs' entries with silence and runs shorter than `minWindows` left out, and equal
// neighbours merged.
std::vector<int> toneSequence(const std::vector<int>& windows, int minWindows);

} // namespace audio_test
