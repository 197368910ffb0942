/*
 * Writes package entries and reads them back with checks against the file size. Writers go through
 * makeResHeader(), which computes the size offset that next() later compares with the entry's real
 * position. A reader is opened first; next() then walks the headers through a cached window, while
 * readEntry() and readEntryPart() fetch data by the offsets that next() returned. These reads use
 * explicit file positions, so fetching data does not disturb the walk.
 */
#include "resverify/ResPackage.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Names are Base64 paths; a longer one is a damaged header, not a name.
constexpr uint32_t kMaxNameLength = 4096;

void putLittleEndian32(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

uint32_t readLittleEndian32(const unsigned char* bytes) {
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would not
    // fit after shifting by 24.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int writeResData(FILE* file, const char* name, const void* data, uint32_t len) {
    if (!file || !name || !data)
        return 0;
    // The entry stores its own file position, so the stream must report where it stands before
    // anything is written.
    const off_t start = ftello(file);
    if (start < 0)
        return 1;
    uint64_t offset = static_cast<uint64_t>(start);
    const int rc = appendResData(file, offset, name, data, len);
    return fflush(file) == 0 ? rc : 1;
}

bool makeResHeader(const char* name, uint64_t offset, uint32_t len, std::string& header) {
    const size_t nameLength = strlen(name);
    // A 4-byte name at offset 100 puts the size field at 100 + 4 + 4 + 4 = 112. With 10 bytes of
    // data, those start at 116 and the next entry at 126.
    const uint64_t sizeOffset = offset + 4 + nameLength + 4;
    // Tests the end of the entry, not just its size offset; the sum is 64-bit and cannot wrap at
    // the limit it checks.
    if (sizeOffset + 4 + len > UINT32_MAX)
        return false;
    header.resize(4 + nameLength + 8);
    auto* bytes = reinterpret_cast<unsigned char*>(&header[0]);
    putLittleEndian32(bytes, static_cast<uint32_t>(nameLength));
    memcpy(bytes + 4, name, nameLength);
    putLittleEndian32(bytes + 4 + nameLength, static_cast<uint32_t>(sizeOffset));
    putLittleEndian32(bytes + 8 + nameLength, len);
    return true;
}

int appendResData(FILE* file, uint64_t& offset, const char* name, const void* data, uint32_t len) {
    if (!file || !name || !data)
        return 0;
    std::string header;
    if (!makeResHeader(name, offset, len, header))
        return 1;
    const bool ok = fwrite(header.data(), 1, header.size(), file) == header.size() &&
                    fwrite(data, 1, len, file) == len;
    // The offset moves on even after a short write, so it no longer matches the file once 1 is
    // returned from here. A header that cannot be made leaves it unchanged.
    offset += header.size() + len;
    return ok ? 0 : 1;
}

long long getFileSize(const char* path) {
    if (!path)
        return -1;
    FILE* file = fopen(path, "rb");
    if (!file)
        return -1;
    struct stat st;
    const long long size = fstat(fileno(file), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    fclose(file);
    return size;
}

ResPackageReader::~ResPackageReader() {
    close();
}

void ResPackageReader::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    // Back to -1, so closing twice, or destroying a closed reader, does nothing.
    m_fd = -1;
}

bool ResPackageReader::open(const std::string& path) {
    close();
    m_position = 0;
    m_damaged = false;
    // An empty window covers no bytes, so the first header read refills it whatever m_windowStart
    // still holds from an earlier file.
    m_window.clear();
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    m_fileSize = static_cast<uint64_t>(st.st_size);
    return true;
}

namespace {
// Reads exactly size bytes at offset.
bool readAt(int fd, void* out, size_t size, uint64_t offset) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        // pread may return fewer bytes than asked for; 0 means the file ended early and counts as
        // failure.
        const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}
constexpr size_t kWindowSize = 64 * 1024;
} // namespace

bool ResPackageReader::readHeader(void* out, size_t size, uint64_t offset) {
    // A miss moves the window to start at offset. Small entries that follow are then served from
    // memory, while data larger than the window forces a new read at the next header.
    if (offset < m_windowStart || offset + size > m_windowStart + m_window.size()) {
        if (size > kWindowSize)
            return readAt(m_fd, out, size, offset);
        // offset must not lie beyond the end of the file, or the subtraction wraps; next() checks
        // this before it calls.
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(kWindowSize, m_fileSize - offset));
        m_window.resize(want);
        m_windowStart = offset;
        if (want < size || !readAt(m_fd, m_window.data(), want, offset)) {
            // The window has been resized and perhaps partly overwritten, so it must not serve
            // later reads.
            m_window.clear();
            return false;
        }
    }
    memcpy(out, m_window.data() + (offset - m_windowStart), size);
    return true;
}

bool ResPackageReader::next(std::string& name, uint32_t& sizeOffset, uint32_t& size) {
    // Ending exactly at the file size is the normal end and leaves m_damaged false. Once an entry
    // has failed, further calls stop here until open() resets the flag.
    if (m_fd < 0 || m_damaged || m_position == m_fileSize)
        return false;
    m_damaged = true; // until the entry proves whole
    unsigned char field[4];
    if (m_position + 4 > m_fileSize || !readHeader(field, 4, m_position))
        return false;
    const uint32_t nameLength = readLittleEndian32(field);
    // The length is checked before it sizes the string, so a corrupted field cannot ask for a huge
    // allocation.
    if (nameLength == 0 || nameLength > kMaxNameLength ||
        m_position + 4 + nameLength + 8 > m_fileSize)
        return false;
    // The name and the two fields after it in one read.
    name.resize(nameLength + 8);
    if (!readHeader(&name[0], nameLength + 8, m_position + 4))
        return false;
    sizeOffset = readLittleEndian32(reinterpret_cast<const unsigned char*>(&name[nameLength]));
    size = readLittleEndian32(reinterpret_cast<const unsigned char*>(&name[nameLength + 4]));
    name.resize(nameLength);
    const uint64_t expectedOffset = m_position + 4 + nameLength + 4;
    const uint64_t end = expectedOffset + 4 + size;
    // The stored offset must equal the place where the size field was really found, which exposes
    // a header read at the wrong position. The outputs are already filled in by now, so they mean
    // nothing when this returns false.
    if (sizeOffset != expectedOffset || end > m_fileSize)
        return false;
    m_position = end;
    m_damaged = false;
    return true;
}

bool ResPackageReader::readEntry(uint32_t sizeOffset, std::vector<char>& data) {
    unsigned char field[4];
    if (m_fd < 0 || static_cast<uint64_t>(sizeOffset) + 4 > m_fileSize ||
        !readAt(m_fd, field, 4, sizeOffset))
        return false;
    const uint32_t size = readLittleEndian32(field);
    // The size comes from the file, so it is checked in 64 bits before data grows to it.
    if (static_cast<uint64_t>(sizeOffset) + 4 + size > m_fileSize)
        return false;
    data.resize(size);
    return size == 0 || readAt(m_fd, data.data(), size, static_cast<uint64_t>(sizeOffset) + 4);
}

bool ResPackageReader::readEntry(uint32_t sizeOffset, uint32_t size, std::vector<char>& data) {
    // Sized before the bounds are checked, so size should come from next(); after a failure data
    // keeps this length.
    data.resize(size);
    return readEntryPart(sizeOffset, size, 0, size, data.data());
}

bool ResPackageReader::readEntryPart(uint32_t sizeOffset, uint32_t size, uint32_t from,
                                     uint32_t length, char* out) {
    // Two limits hold: the entry ends inside the file, and the part ends inside the entry, so a
    // read cannot run into the next header.
    if (m_fd < 0 || static_cast<uint64_t>(sizeOffset) + 4 + size > m_fileSize ||
        static_cast<uint64_t>(from) + length > size)
        return false;
    // The extra 4 steps over the size field to the first data byte.
    return length == 0 || readAt(m_fd, out, length, static_cast<uint64_t>(sizeOffset) + 4 + from);
}
