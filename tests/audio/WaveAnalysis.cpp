/*
 * Turns a wave file into a mono float signal and names the loudest of a few given tones in
 * successive windows. readWave fills the rate and the samples, toneWindows turns them into one
 * index a window, and toneSequence shortens that list by way of runs. Windows do not overlap, and
 * samples at the end that fill no whole window are ignored. readWave appends to the Wave it gets,
 * so pass a fresh one for each file.
 */
#include "WaveAnalysis.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace audio_test {
namespace {
// Builds the number from its highest byte down: 0x44 0xAC gives 0xAC44, 44100. The caller keeps at
// + size within the vector.
uint32_t little(const std::vector<unsigned char>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Energy of one frequency over the window (Goertzel).
double level(const float* samples, size_t count, double hz, long rate) {
    const double w = 2 * M_PI * hz / static_cast<double>(rate);
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude from the last two states alone. It grows with the window length, so
    // compare levels of equal windows only.
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}
} // namespace

bool readWave(const std::string& path, Wave& wave) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves this empty, and the size check below then returns false.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
        std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    int channels = 0, bits = 0, format = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (!std::memcmp(bytes.data() + at, "fmt ", 4) && body + 16 <= bytes.size()) {
            format = static_cast<int>(little(bytes, body, 2));
            channels = static_cast<int>(little(bytes, body + 2, 2));
            wave.rate = static_cast<long>(little(bytes, body + 4, 4));
            bits = static_cast<int>(little(bytes, body + 14, 2));
            // In the extensible form the real format code is the first two bytes of the
            // sub-format, 24 bytes into the chunk.
            if (format == 0xFFFE && body + 26 <= bytes.size())
                format = static_cast<int>(little(bytes, body + 24, 2));
        } else if (!std::memcmp(bytes.data() + at, "data", 4)) {
            // The writer fixes the sizes only when it closes: read to the end anyway.
            const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
            // A data chunk met before any format chunk still finds 0 channels and is refused here.
            if (channels < 1 || !(pcm16 || float32))
                return false;
            const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
            // A frame cut off at the end of the file is dropped.
            for (size_t frame = body; frame + frameBytes <= bytes.size(); frame += frameBytes) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const size_t sample = frame + static_cast<size_t>(c * bits / 8);
                    if (pcm16) {
                        // The cast to int16_t restores the sign: 0x8000 becomes -32768 and so
                        // -1.0.
                        sum += static_cast<float>(static_cast<int16_t>(little(bytes, sample, 2))) /
                               32768.0f;
                    } else {
                        const uint32_t raw = little(bytes, sample, 4);
                        float value;
                        std::memcpy(&value, &raw, sizeof value);
                        sum += value;
                    }
                }
                wave.mono.push_back(sum / static_cast<float>(channels));
            }
            return true;
        }
        // Chunks are padded to even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return false;
}

std::vector<int> toneWindows(const Wave& wave, const std::vector<double>& tones, size_t window) {
    std::vector<int> out;
    for (size_t at = 0; at + window <= wave.mono.size(); at += window) {
        const float* samples = wave.mono.data() + at;
        double energy = 0;
        for (size_t i = 0; i < window; ++i)
            energy += static_cast<double>(samples[i]) * samples[i];
        // The root mean square is compared, so a full window of a sine counts as silent below a
        // peak of about 0.028.
        if (std::sqrt(energy / static_cast<double>(window)) < 0.02) {
            out.push_back(kSilence);
            continue;
        }
        int loudest = 0;
        double best = -1;
        for (size_t t = 0; t < tones.size(); ++t) {
            const double l = level(samples, window, tones[t], wave.rate);
            // The strict comparison gives a tie to the earlier tone.
            if (l > best) {
                best = l;
                loudest = static_cast<int>(t);
            }
        }
        out.push_back(loudest);
    }
    return out;
}

std::vector<std::pair<int, int>> runs(const std::vector<int>& windows) {
    std::vector<std::pair<int, int>> out;
    for (int entry : windows) {
        if (!out.empty() && out.back().first == entry)
            ++out.back().second;
        else
            out.emplace_back(entry, 1);
    }
    return out;
}

std::vector<int> toneSequence(const std::vector<int>& windows, int minWindows) {
    std::vector<int> out;
    for (const auto& run : runs(windows)) {
        if (run.first == kSilence || run.second < minWindows)
            continue;
        // Compares with the last entry kept, not the last run: 0 0, silence, 0 0 gives a single 0.
        if (out.empty() || out.back() != run.first)
            out.push_back(run.first);
    }
    return out;
}

} // namespace audio_test
