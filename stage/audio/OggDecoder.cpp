/*
 * Decodes Ogg Vorbis from bytes held in memory, which vorbisfile reads through callbacks shaped
 * like the C file functions. openFile loads the bytes and openData checks the format before
 * storing the stream, so a non-null m_stream is one that can be decoded. read delivers frames
 * piece by piece, and readAll repeats it to the end. A decoding error or a change of format closes
 * the stream, after which read gives 0 and rewind fails until another open.
 */
#include "stage/audio/OggDecoder.h"

#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"

#include <cstring>
#include <vorbis/vorbisfile.h>

namespace stage {
namespace {
const char* const kTag = "audio";
constexpr long kMaxRate = 192000;

// vorbisfile reads through these from the bytes held in memory.
struct Memory {
    std::vector<unsigned char> data;
    size_t at = 0;
};

// Counts in whole items, as fread does: with 10 bytes left, a size of 4 and a count of 5, it
// copies 2 items and leaves 2 bytes. The zero test guards the division.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* memory = static_cast<Memory*>(source);
    if (size == 0)
        return 0;
    const size_t left = memory->data.size() - memory->at;
    const size_t items = std::min(count, left / size);
    std::memcpy(out, memory->data.data() + memory->at, items * size);
    memory->at += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* memory = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(memory->data.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(memory->at);
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t target = base + offset;
    // The position just past the last byte is allowed, since seeking to the end is how the length
    // is found. A refused seek leaves the position as it was.
    if (target < 0 || target > size)
        return -1;
    memory->at = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}
} // namespace

// The open file keeps a pointer to memory, so both live in one heap object whose address stays the
// same when the unique_ptr is moved.
struct OggDecoder::Stream {
    Memory memory;
    OggVorbis_File file{};
};

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() {
    close();
}

void OggDecoder::close() {
    if (m_stream)
        ov_clear(&m_stream->file);
    m_stream.reset();
    m_nChannels = 0;
    m_nRate = 0;
}

bool OggDecoder::openFile(const std::string& path) {
    FileUtils* files = FileUtils::sharedFileUtils();
    std::vector<unsigned char> data;
    if (path.empty() || !files->getFileData(files->fullPathForFilename(path), data)) {
        logPrint(LOG_ERROR, kTag, "no sound file \"%s\"", path.c_str());
        // The previous stream is closed here too, so a failed open does not leave the old sound
        // readable.
        close();
        return false;
    }
    return openData(std::move(data), path);
}

bool OggDecoder::openData(std::vector<unsigned char> data, const std::string& name) {
    close();
    m_name = name;
    auto stream = std::make_unique<Stream>();
    stream->memory.data = std::move(data);
    // There is no close callback because the bytes belong to Stream and go with it.
    const ov_callbacks callbacks = {readMemory, seekMemory, nullptr, tellMemory};
    const int opened = ov_open_callbacks(&stream->memory, &stream->file, nullptr, 0, callbacks);
    if (opened != 0) {
        logPrint(LOG_ERROR, kTag, "\"%s\" is not an Ogg Vorbis sound (error %d)", name.c_str(),
                 opened);
        return false;
    }
    const vorbis_info* info = ov_info(&stream->file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > kMaxRate) {
        logPrint(LOG_ERROR, kTag, "\"%s\": %d channels at %ld Hz cannot be played", name.c_str(),
                 info ? info->channels : 0, info ? info->rate : 0L);
        // The open succeeded, so vorbisfile's own allocations must be freed here; destroying
        // Stream does not do that.
        ov_clear(&stream->file);
        return false;
    }
    m_nChannels = info->channels;
    m_nRate = info->rate;
    m_stream = std::move(stream);
    return true;
}

size_t OggDecoder::read(int16_t* out, size_t frames) {
    if (!m_stream)
        return 0;
    const size_t frameBytes = static_cast<size_t>(m_nChannels) * sizeof(int16_t);
    size_t done = 0;
    // ov_read may return far less than asked, so it is called until the request is met. It counts
    // bytes: 8192 stereo frames are 32768 bytes at 4 bytes a frame. The cap of 65536 keeps the
    // size within an int and is a whole number of frames for mono and stereo.
    while (done < frames) {
        const size_t wanted = (frames - done) * frameBytes;
        int section = 0;
        const long got =
            ov_read(&m_stream->file, reinterpret_cast<char*>(out + done * m_nChannels),
                    static_cast<int>(std::min<size_t>(wanted, 1 << 16)), 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue; // a gap in the data: decoding goes on after it
        if (got < 0) {
            logPrint(LOG_ERROR, kTag, "\"%s\": decoding failed (error %ld)", m_name.c_str(), got);
            // Frames decoded before the error are still returned; the next call finds no stream
            // and gives 0.
            close();
            break;
        }
        // At a normal end the stream stays open, so rewind can start it over.
        if (got == 0)
            break;
        // A chained stream whose later link changes the format is cut at the change.
        const vorbis_info* info = ov_info(&m_stream->file, section);
        if (!info || info->channels != m_nChannels || info->rate != m_nRate) {
            logPrint(LOG_ERROR, kTag, "\"%s\": the format changes inside the stream",
                     m_name.c_str());
            // The piece just decoded is not added to done, so samples in the other format are not
            // handed out.
            close();
            break;
        }
        done += static_cast<size_t>(got) / frameBytes;
    }
    return done;
}

bool OggDecoder::rewind() {
    return m_stream && ov_raw_seek(&m_stream->file, 0) == 0;
}

bool OggDecoder::readAll(std::vector<int16_t>& samples, double maxSeconds) {
    samples.clear();
    if (!m_stream)
        return false;
    const auto limit = static_cast<size_t>(maxSeconds * static_cast<double>(m_nRate));
    constexpr size_t kPiece = 4096;
    size_t frames = 0;
    for (;;) {
        samples.resize((frames + kPiece) * static_cast<size_t>(m_nChannels));
        const size_t got = read(samples.data() + frames * m_nChannels, kPiece);
        frames += got;
        if (got == 0)
            break;
        // The limit is checked after each piece, so slightly more than the limit may be decoded
        // before the sound is refused. For 10 s at 44100 Hz the limit is 441000 frames.
        if (frames > limit) {
            logPrint(LOG_ERROR, kTag, "\"%s\" is longer than %.0f s", m_name.c_str(), maxSeconds);
            samples.clear();
            return false;
        }
    }
    samples.resize(frames * static_cast<size_t>(m_nChannels));
    // An error inside read has closed the stream and set the channel count to 0, so samples ends
    // up empty and the result is false, even if some frames were decoded.
    return m_stream != nullptr && frames > 0;
}

} // namespace stage
