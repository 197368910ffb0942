#pragma once
// The resource package file: a sequence of entries, integers 32-bit little-endian:
// name length n, the stored name (n bytes), the size offset (the file offset of the size
// field that follows), the size m, and m bytes of data.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Appends one entry and flushes; 0 on success, 1 on a short write (or an offset beyond
// 32 bits). Writes nothing and returns 0 when file, name or data is null.
int writeResData(FILE* file, const char* name, const void* data, uint32_t len);
// The same without the flush, for writers of many entries (the merge, the unpack): a
// short write still shows, at a later entry or when the file is closed.
// offset is the file position of file, kept by the caller (it moves past the entry).
int appendResData(FILE* file, uint64_t& offset, const char* name, const void* data, uint32_t len);
// The header of an entry (name length, name, size offset, size) that starts at file
// offset offset and holds len bytes; false for an offset beyond 32 bits. The data
// follows the header.
bool makeResHeader(const char* name, uint64_t offset, uint32_t len, std::string& header);
// Size of the file in bytes, or -1 when path is null or the file cannot be opened.
long long getFileSize(const char* path);

uint32_t readLittleEndian32(const unsigned char* bytes);

// Walks the entry headers of a package from its start, checking each against the file
// so that a truncated or corrupted package is found out instead of read past its end.
class ResPackageReader {
public:
    ResPackageReader() = default;
    ~ResPackageReader();
    ResPackageReader(const ResPackageReader&) = delete;
    ResPackageReader& operator=(const ResPackageReader&) = delete;

    // False when the file cannot be opened.
    bool open(const std::string& path);
    void close();
    // The next entry's stored name, size offset and size, skipping its data; false at the
    // end of the file or when the entry is damaged (then damaged() is true).
    bool next(std::string& name, uint32_t& sizeOffset, uint32_t& size);
    bool damaged() const { return m_damaged; }
    // Reads the data of the entry whose size field is at sizeOffset.
    bool readEntry(uint32_t sizeOffset, std::vector<char>& data);
    // The same when the size is known (from next() over this file): one read, inside the
    // file.
    bool readEntry(uint32_t sizeOffset, uint32_t size, std::vector<char>& data);
    // length bytes of that entry's data from byte from on, into out.
    bool readEntryPart(uint32_t sizeOffset, uint32_t size, uint32_t from, uint32_t length,
                       char* out);

private:
    // Positioned reads (pread) on the descriptor: headers are walked without reading the
    // data between them, and an entry is read in one call.
    int m_fd = -1;
    // Headers are read through a window of the file, many to a read.
    bool readHeader(void* out, size_t size, uint64_t offset);
    std::vector<char> m_window;
    uint64_t m_windowStart = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_position = 0;
    bool m_damaged = false;
};
