// qn_tonegen OUT.ogg RATE CHANNELS NOISE NOTE...
// Writes an Ogg Vorbis file of the notes one after the other. A note is HZ[+HZ...]:MS:
// the sum of sine tones for MS milliseconds (0:MS is a rest), with short fades so that
// notes do not click. NOISE (0 to 1) adds white noise all through.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace {

// An empty hz list stands for a rest; seconds is above zero once parseNote has succeeded.
struct Note {
    std::vector<double> hz;
    double seconds;
};

// Appends to note.hz, so the caller must pass a fresh Note. "440+660:250" gives the tones 440 and
// 660 and 0.25 seconds.
bool parseNote(const char* text, Note& note) {
    const char* colon = std::strchr(text, ':');
    if (!colon)
        return false;
    char* end = nullptr;
    note.seconds = std::strtod(colon + 1, &end) / 1000.0;
    // Written as a negated comparison so that NaN is refused as well. A missing duration converts
    // to 0 and fails here too.
    if (*end != '\0' || !(note.seconds > 0))
        return false;
    for (const char* at = text; at < colon;) {
        const double hz = std::strtod(at, &end);
        if (end == at || hz < 0)
            return false;
        // A frequency of 0 is dropped rather than stored, which is how "0:500" becomes a rest with
        // no tones.
        if (hz > 0)
            note.hz.push_back(hz);
        at = *end == '+' ? end + 1 : end;
        if (end != colon && *end != '+')
            return false;
    }
    return true;
}

// Mono samples of all the notes, from -1 to 1.
std::vector<float> render(const std::vector<Note>& notes, long rate, double noise) {
    std::vector<float> out;
    // The fixed seed makes repeated runs with the same arguments produce the same noise.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    // The fade lasts 5 ms, counted in samples: 240 at a rate of 48000.
    const double fade = 0.005 * static_cast<double>(rate);
    for (const Note& note : notes) {
        const auto count = static_cast<size_t>(note.seconds * static_cast<double>(rate));
        for (size_t i = 0; i < count; ++i) {
            // Time restarts at 0 for each note, so the waves do not join up in phase from one note
            // to the next; the fades hide that jump.
            const double t = static_cast<double>(i) / static_cast<double>(rate);
            double value = 0;
            for (double hz : note.hz)
                value += std::sin(2 * M_PI * hz * t);
            // The sum of n sines can reach n, so this scaling holds the tones within 0.5 either
            // way: two tones get 0.25 each. A rest is left out to avoid dividing by zero.
            if (!note.hz.empty())
                value *= 0.5 / static_cast<double>(note.hz.size());
            // The distance to the nearer end of the note sets the gain. At 48000, sample 0 is
            // silent, sample 120 has half gain and sample 240 full gain. A note shorter than 10 ms
            // never reaches full gain.
            const double edge = std::min(static_cast<double>(i), static_cast<double>(count - i));
            value *= std::min(1.0, edge / fade);
            // Added after the fade, so the noise keeps its level through rests and across note
            // boundaries.
            value += noise * white(random);
            out.push_back(static_cast<float>(value));
        }
    }
    return out;
}

// Samples pass from the analysis buffer to blocks, from blocks to packets and from packets to Ogg
// pages, which go to the file. The same mono signal is copied to each channel. False means that
// the file could not be opened, the encoder refused the settings, or closing failed.
bool writeOgg(const char* path, const std::vector<float>& samples, long rate, int channels) {
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, headerComment, headerCode;
    // A Vorbis decoder needs these three header packets before any audio, in this order.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even if a page is not full, so that the audio data begins on
    // a page of its own, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }
    constexpr size_t kPiece = 1024;
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        const size_t count = std::min(kPiece, samples.size() - at);
        // Writing zero samples tells the encoder that the input is over. It then marks its last
        // packet as the end of the stream; without that the outer loop would not finish. An empty
        // sample list comes straight here.
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[at + i];
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            at += count;
        }
        // One piece of input may complete no block or several, so blocks are drained until none is
        // ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here because the bitrate calls below hand out the finished
            // packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    std::fwrite(page.header, 1, page.header_len, file);
                    std::fwrite(page.body, 1, page.body_len, file);
                    // The end mark of the last page is what stops the outer loop, not running out
                    // of samples, since the encoder still holds data at that point.
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // Cleared in reverse order of setup: the block refers to the analysis state, which in turn
    // refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose writes out what is still buffered, so its result counts towards success.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: qn_tonegen OUT.ogg RATE CHANNELS NOISE HZ[+HZ...]:MS...\n");
        return 2;
    }
    const long rate = std::strtol(argv[2], nullptr, 10);
    const int channels = std::atoi(argv[3]);
    const double noise = std::strtod(argv[4], nullptr);
    std::vector<Note> notes;
    for (int i = 5; i < argc; ++i) {
        // Declared inside the loop so that each note starts with an empty tone list.
        Note note;
        if (!parseNote(argv[i], note)) {
            std::fprintf(stderr, "qn_tonegen: bad note \"%s\"\n", argv[i]);
            return 2;
        }
        notes.push_back(note);
    }
    // Text that is not a number was read as 0, which the lower bounds for rate and channels
    // refuse. The test comes before render, which divides by the rate.
    if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2 || noise < 0 || noise > 1) {
        std::fprintf(stderr, "qn_tonegen: bad rate, channels or noise\n");
        return 2;
    }
    if (!writeOgg(argv[1], render(notes, rate, noise), rate, channels)) {
        std::fprintf(stderr, "qn_tonegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
