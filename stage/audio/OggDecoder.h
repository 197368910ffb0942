#pragma once
// Ogg Vorbis decoding of a sound file read through the file utilities (so that sounds
// come out of the application package and the resource packages alike). The compressed
// bytes stay in memory; samples are decoded on demand, a piece at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class OggDecoder {
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Reads the file (a path as the file utilities resolve it) and opens its stream; a
    // missing, unreadable or non-Vorbis file, or one of more than two channels, logs why
    // and gives false.
    bool openFile(const std::string& path);
    bool openData(std::vector<unsigned char> data, const std::string& name);

    int channels() const { return m_nChannels; }
    long rate() const { return m_nRate; }
    // Decodes up to `frames` frames of interleaved 16-bit samples; returns the frames
    // written, 0 at the end of the stream or on a decoding error (logged).
    size_t read(int16_t* out, size_t frames);
    // Back to the first sample.
    bool rewind();
    // The whole rest of the stream, for short sounds; false (logged) beyond maxSeconds.
    bool readAll(std::vector<int16_t>& samples, double maxSeconds);

private:
    struct Stream;
    void close();

    std::unique_ptr<Stream> m_stream;
    std::string m_name;
    int m_nChannels = 0;
    long m_nRate = 0;
};

} // namespace stage
