/*
 * Turns the text of an embedded texture into image bytes in two stages: Base64 to compressed
 * bytes, then a gzip stream inflated under a size limit. inflateEmbeddedImage drives both and logs
 * the cause of the first stage that fails. Its output and that of decodeBase64 are left empty on
 * failure, so half an image is not handed on.
 */
#include "particle_nodes/EmbeddedImage.h"

#include "stage/io/Base64Digit.h"
#include "stage/platform/Log.h"

#include <zlib.h>

namespace stage {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool gunzip(const std::vector<unsigned char>& in, size_t maxBytes, std::vector<unsigned char>& out,
            const char*& cause) {
    // The zeroed allocator fields make zlib use its default memory functions.
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        cause = "cannot start inflating";
        return false;
    }
    stream.next_in = const_cast<unsigned char*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    unsigned char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const size_t produced = sizeof chunk - stream.avail_out;
        // Tested before the bytes are appended, so out does not grow past maxBytes.
        if (out.size() + produced > maxBytes) {
            inflateEnd(&stream);
            cause = "inflates past its bound";
            return false;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // No input left and no progress: a truncated stream.
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0)
            rc = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        cause = "inflating failed";
        return false;
    }
    return true;
}

} // namespace

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    unsigned int bits = 0;
    int count = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = base64DigitValue(c);
        // Once a "=" has been seen, only whitespace or more "=" may follow.
        if (v < 0 || padding > 0) {
            out.clear();
            return false;
        }
        bits = (bits << 6) | static_cast<unsigned int>(v);
        if (++count == 4) {
            out.push_back(static_cast<unsigned char>(bits >> 16));
            out.push_back(static_cast<unsigned char>(bits >> 8));
            out.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover digit carries 6 bits, too few for a byte. Padding may be absent, but if present
    // it must complete the group: "TQ" and "TQ==" pass, "TQ=" does not.
    if (count == 1 || padding > 2 || (padding > 0 && count + padding != 4)) {
        out.clear();
        return false;
    }
    // Two digits hold 12 bits and the low 4 are dropped: "TQ" is 19 and 16, so bits is 1232 and
    // 1232 >> 4 gives 77, "M".
    if (count == 2)
        out.push_back(static_cast<unsigned char>(bits >> 4));
    else if (count == 3) {
        out.push_back(static_cast<unsigned char>(bits >> 10));
        out.push_back(static_cast<unsigned char>(bits >> 2));
    }
    return true;
}

bool inflateEmbeddedImage(const std::string& text, size_t maxBytes, const std::string& name,
                          std::vector<unsigned char>& out) {
    out.clear();
    const char* cause = nullptr;
    std::vector<unsigned char> compressed;
    if (text.empty())
        cause = "no embedded texture data";
    else if (!decodeBase64(text, compressed))
        cause = "embedded texture data is not Base64";
    else if (gunzip(compressed, maxBytes, out, cause))
        return true;
    logPrint(LOG_ERROR, "Particles", "%s: %s", name.c_str(), cause);
    // gunzip may have appended whole chunks before it failed.
    out.clear();
    return false;
}

} // namespace stage
