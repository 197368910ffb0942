/*
 * Packs resources held in memory into package files, shipped pieces, zip archives, version files
 * and logs. readTree produces the sorted list that the package and archive writers take, and they
 * keep its order. Paths pass through encryptionPath before they are stored, while the kind of a
 * resource is decided from its plain path. Failures print a message and return false; output files
 * already written by then stay in place.
 */
#include "PackBuilder.h"

#include "resverify/ResKinds.h"
#include "resverify/ResName.h"
#include "resverify/ResPackage.h"
#include "resverify/ResVersionFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <zip.h>

namespace fs = std::filesystem;

namespace packager {
namespace {
// The constant false lets callers report and return in one expression.
bool fail(const std::string& what) {
    std::cerr << "qn_packager: " << what << "\n";
    return false;
}

// A package in memory, and where each entry starts in it.
bool packageBytes(const std::vector<Resource>& resources, std::string& bytes,
                  std::vector<size_t>& starts) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    if (!out)
        return false;
    bool ok = true;
    for (const Resource& resource : resources) {
        // Offsets are noted before each entry and the end is added after the loop, so there is one
        // more than there are entries: entries of 100 and 50 bytes give 0, 100, 150. The list is
        // only appended to and must come in empty.
        starts.push_back(static_cast<size_t>(ftello(out)));
        const std::string stored = encryptionPath(resource.path);
        // Once an entry fails, the short circuit skips the remaining writes.
        ok = ok && writeResData(out, stored.c_str(), resource.data.data(),
                                static_cast<uint32_t>(resource.data.size())) == 0;
    }
    // The buffer pointer and size are dependable only after a flush or close, so the stream is
    // closed before they are used. The memory then belongs to this function, which frees it.
    fclose(out);
    bytes.assign(buffer, size);
    free(buffer);
    starts.push_back(bytes.size());
    return ok;
}
} // namespace

bool readTree(const std::string& root, std::vector<Resource>& out) {
    out.clear();
    std::error_code ec;
    // With the error code passed in, a failing step ends the loop instead of throwing, and the
    // check after the loop reports it. A missing root ends it before the first step.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        out.push_back({fs::relative(it->path(), root).generic_string(), data.str()});
    }
    if (ec)
        return fail("cannot read " + root + ": " + ec.message());
    // Directory iteration has no specified order; sorting makes the same tree give the same entry
    // order everywhere.
    std::sort(out.begin(), out.end(),
              [](const Resource& a, const Resource& b) { return a.path < b.path; });
    return true;
}

bool writeFile(const std::string& file, const std::string& bytes) {
    const fs::path parent = fs::path(file).parent_path();
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the file fails and
    // is reported below.
    if (!parent.empty())
        fs::create_directories(parent, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so the stream state is tested only afterwards.
    out.close();
    return out ? true : fail("cannot write " + file);
}

bool writePackage(const std::string& file, const std::vector<Resource>& resources) {
    FILE* out = fopen(file.c_str(), "wb");
    if (!out)
        return fail("cannot create " + file);
    bool ok = true;
    for (const Resource& resource : resources) {
        const std::string stored = encryptionPath(resource.path);
        ok = ok && writeResData(out, stored.c_str(), resource.data.data(),
                                static_cast<uint32_t>(resource.data.size())) == 0;
    }
    // fclose stands first so that it runs even after a failed entry. Buffered data may fail to
    // reach the disk only at this point.
    ok = fclose(out) == 0 && ok;
    return ok ? true : fail("cannot write " + file);
}

bool writePackages(const std::string& dir, const std::vector<Resource>& resources) {
    // resKindOf serves directly as the index, so its results must lie in 0 to kResKindCount - 1.
    std::vector<Resource> byKind[kResKindCount];
    for (const Resource& resource : resources)
        byKind[resKindOf(resource.path)].push_back(resource);
    for (int kind = 0; kind < kResKindCount; ++kind)
        if (!writePackage(dir + "/" + resPackageName(kind), byKind[kind]))
            return false;
    return true;
}

bool writeVersionFile(const std::string& file, const std::string& version, uint32_t wholeSize) {
    const std::vector<unsigned char> bytes = encodeResVersion(version, wholeSize);
    return writeFile(file, std::string(bytes.begin(), bytes.end()));
}

bool writeApkPieces(const std::string& assetsDir, const std::vector<Resource>& resources,
                    const std::string& version, uint32_t pieceSize) {
    // Summed in 64 bits so that a total beyond the 32-bit size field is noticed instead of
    // wrapping.
    uint64_t whole = 0;
    for (int kind = 0; kind < kResKindCount; ++kind) {
        // The pieces are appended in order on the phone, so the kind's package is built
        // whole and cut at entry boundaries.
        std::vector<Resource> ofKind;
        for (const Resource& resource : resources)
            if (resKindOf(resource.path) == kind)
                ofKind.push_back(resource);
        std::string bytes;
        std::vector<size_t> starts;
        if (!packageBytes(ofKind, bytes, starts))
            return fail("cannot build the " + std::string(resKindName(kind)) + " package");
        size_t pieceStart = 0;
        int piece = 0;
        // Cuts at starts[i] when the next entry would take the piece past pieceSize. Entries of
        // 40, 50 and 30 bytes with pieceSize 100 give starts 0, 40, 90, 120: at i = 1 the piece
        // could reach 90 and goes on, at i = 2 it would reach 120 and is cut at 90, and i = 3
        // writes the remaining 30. An entry is not split, so one larger than pieceSize gets a
        // piece to itself. A kind without resources has the single start 0 and writes no piece.
        for (size_t i = 1; i < starts.size(); ++i) {
            const bool last = i + 1 == starts.size();
            if (!last && starts[i + 1] - pieceStart <= pieceSize)
                continue;
            const std::string name =
                std::string(resKindName(kind)) + std::to_string(piece++) + ".mpq";
            if (!writeFile(assetsDir + "/" + name,
                           bytes.substr(pieceStart, starts[i] - pieceStart)))
                return false;
            pieceStart = starts[i];
        }
        whole += bytes.size();
    }
    if (whole > UINT32_MAX)
        return fail("the shipped packages exceed 4 GB");
    // Written last, when the total is known and the pieces are in place.
    return writeVersionFile(assetsDir + "/resVersion.mpq", version, static_cast<uint32_t>(whole));
}

bool writeArchive(const std::string& file, const std::vector<Resource>& resources) {
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail("cannot create " + file);
    bool ok = true;
    for (const Resource& resource : resources) {
        zip_fileinfo info = {};
        const std::string stored = encryptionPath(resource.path);
        // The calls must run in this order for each entry, and the first failure skips those that
        // follow, for later entries too.
        ok = ok &&
             zipOpenNewFileInZip64(zip, stored.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK &&
             zipWriteInFileInZip(zip, resource.data.data(),
                                 static_cast<unsigned int>(resource.data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose writes the central directory and releases the handle, so it runs whether or not the
    // entries succeeded.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? true : fail("cannot write " + file);
}

bool writeLog(const std::string& file, const std::vector<std::pair<char, std::string>>& records) {
    std::string bytes;
    for (const auto& record : records) {
        const std::string stored = encryptionPath(record.second);
        // A record is the operation character, the length of the stored name in four bytes, low
        // byte first, and the name. A stored name of 12 bytes gives 1 + 4 + 12 = 17 bytes.
        bytes += record.first;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(stored.size() >> (8 * i));
        bytes += stored;
    }
    return writeFile(file, bytes);
}

} // namespace packager
