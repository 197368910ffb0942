/*
 * Converts between the version file's bytes and its two values. For "1.2" and size 10 the encoder
 * gives 03 00 00 00, the three text bytes, then 0A 00 00 00, 11 bytes in all.
 */
#include "resverify/ResVersionFile.h"

#include "resverify/ResPackage.h"
#include "stage/platform/Log.h"

#include <cstdio>

namespace {
// A version text is short; a longer length field is a damaged file.
constexpr uint32_t kMaxVersionLength = 4096;
} // namespace

bool readResVersion(const std::string& path, std::string& version, uint32_t& wholeSize) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char field[4];
    bool ok = fread(field, 1, 4, file) == 4;
    const uint32_t length = ok ? readLittleEndian32(field) : 0;
    // Tested before the string is sized, so a damaged length cannot cause a huge allocation.
    ok = ok && length <= kMaxVersionLength;
    if (ok) {
        version.assign(length, '\0');
        // field is reused: once this read succeeds it holds the whole size instead of the length.
        ok = (length == 0 || fread(&version[0], 1, length, file) == length) &&
             fread(field, 1, 4, file) == 4;
    }
    fclose(file);
    if (!ok) {
        stage::logPrint(stage::LOG_ERROR, "QN_MAP", "version file %s is damaged", path.c_str());
        version.clear();
        return false;
    }
    // Assigned only on success; a failed read leaves the caller's value as it was.
    wholeSize = readLittleEndian32(field);
    return true;
}

std::vector<unsigned char> encodeResVersion(const std::string& version, uint32_t wholeSize) {
    std::vector<unsigned char> out;
    auto put = [&out](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    put(static_cast<uint32_t>(version.size()));
    out.insert(out.end(), version.begin(), version.end());
    put(wholeSize);
    return out;
}
