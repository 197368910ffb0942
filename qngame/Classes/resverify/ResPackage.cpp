#include "resverify/ResPackage.h"

#include <cstring>
#include <sys/stat.h>

namespace {
// Names are Base64 paths; a longer one is a damaged header, not a name.
constexpr uint32_t kMaxNameLength = 4096;

void putLittleEndian32(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

uint32_t readLittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int writeResData(FILE* file, const char* name, const void* data, uint32_t len) {
    if (!file || !name || !data)
        return 0;
    const size_t nameLength = strlen(name);
    const off_t start = ftello(file);
    if (start < 0)
        return 1;
    const uint64_t sizeOffset = static_cast<uint64_t>(start) + 4 + nameLength + 4;
    if (sizeOffset + 4 + len > UINT32_MAX)
        return 1;
    unsigned char field[4];
    putLittleEndian32(field, static_cast<uint32_t>(nameLength));
    bool ok = fwrite(field, 1, 4, file) == 4 && fwrite(name, 1, nameLength, file) == nameLength;
    putLittleEndian32(field, static_cast<uint32_t>(sizeOffset));
    ok = ok && fwrite(field, 1, 4, file) == 4;
    putLittleEndian32(field, len);
    ok = ok && fwrite(field, 1, 4, file) == 4 && fwrite(data, 1, len, file) == len;
    ok = fflush(file) == 0 && ok;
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
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

bool ResPackageReader::open(const std::string& path) {
    close();
    m_file = fopen(path.c_str(), "rb");
    m_position = 0;
    m_damaged = false;
    struct stat st;
    if (!m_file || fstat(fileno(m_file), &st) != 0) {
        if (m_file)
            fclose(m_file);
        m_file = nullptr;
        return false;
    }
    m_fileSize = static_cast<uint64_t>(st.st_size);
    return true;
}

bool ResPackageReader::next(std::string& name, uint32_t& sizeOffset, uint32_t& size) {
    if (!m_file || m_damaged || m_position == m_fileSize)
        return false;
    m_damaged = true; // until the entry proves whole
    unsigned char field[4];
    if (fseeko(m_file, static_cast<off_t>(m_position), SEEK_SET) != 0 ||
        fread(field, 1, 4, m_file) != 4)
        return false;
    const uint32_t nameLength = readLittleEndian32(field);
    if (nameLength == 0 || nameLength > kMaxNameLength ||
        m_position + 4 + nameLength + 8 > m_fileSize)
        return false;
    name.resize(nameLength);
    if (fread(&name[0], 1, nameLength, m_file) != nameLength || fread(field, 1, 4, m_file) != 4)
        return false;
    sizeOffset = readLittleEndian32(field);
    const uint64_t expectedOffset = m_position + 4 + nameLength + 4;
    if (sizeOffset != expectedOffset || fread(field, 1, 4, m_file) != 4)
        return false;
    size = readLittleEndian32(field);
    const uint64_t end = expectedOffset + 4 + size;
    if (end > m_fileSize)
        return false;
    m_position = end;
    m_damaged = false;
    return true;
}

bool ResPackageReader::readEntry(uint32_t sizeOffset, std::vector<char>& data) {
    unsigned char field[4];
    if (!m_file || static_cast<uint64_t>(sizeOffset) + 4 > m_fileSize ||
        fseeko(m_file, static_cast<off_t>(sizeOffset), SEEK_SET) != 0 ||
        fread(field, 1, 4, m_file) != 4)
        return false;
    const uint32_t size = readLittleEndian32(field);
    if (static_cast<uint64_t>(sizeOffset) + 4 + size > m_fileSize)
        return false;
    data.resize(size);
    return size == 0 || fread(data.data(), 1, size, m_file) == size;
}
