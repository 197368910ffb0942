/*
 * Prints a readable listing of a package, a version file or an operation log, chosen by how the
 * file name ends. Error messages go to the same stream as the listing, and the result tells
 * whether the file could be read through.
 */
#include "PackListing.h"

#include "resverify/ResDictionary.h"
#include "resverify/ResName.h"
#include "resverify/ResPackage.h"
#include "resverify/ResVersionFile.h"

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace packager {
namespace {
// The size test comes first because the subtraction would wrap for a string shorter than the
// suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A name that cannot be decoded is shown as stored, so its entry still appears in the listing.
std::string decodedOrRaw(const std::string& stored) {
    std::string decoded;
    return decryptionPath(stored, decoded) ? decoded : "(not Base64) " + stored;
}

bool listPackage(const std::string& file, std::ostream& out) {
    ResPackageReader reader;
    if (!reader.open(file)) {
        out << "cannot open " << file << "\n";
        return false;
    }
    std::string stored;
    uint32_t sizeOffset, size;
    int count = 0;
    while (reader.next(stored, sizeOffset, size)) {
        out << decodedOrRaw(stored) << "\tsize " << size << "\tat " << sizeOffset << "\n";
        ++count;
    }
    // The loop ends both at the end of the package and at damage; this call tells them apart.
    // Entries printed before the damage stay in the output.
    if (reader.damaged()) {
        out << "damaged after entry " << count << "\n";
        return false;
    }
    out << count << " entries\n";
    return true;
}

bool listLog(const std::string& file, std::ostream& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out << "cannot open " << file << "\n";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    LogDictionary records;
    if (!parseLogRecords(bytes.data(), bytes.size(), records)) {
        out << "damaged log\n";
        return false;
    }
    // The map gives a fixed order, but by the encoded names, so the decoded paths may look
    // unsorted.
    std::map<std::string, int> sorted(records.begin(), records.end());
    for (const auto& record : sorted)
        out << record.second << "\t" << decodedOrRaw(record.first) << "\n";
    return true;
}
} // namespace

bool listFile(const std::string& file, std::ostream& out) {
    if (endsWith(file, ".log"))
        return listLog(file, out);
    // Must come before the package case, because a version file shares the .mpq ending and would
    // otherwise be listed as a package.
    if (endsWith(file, "resVersion.mpq")) {
        std::string version;
        uint32_t whole = 0;
        if (!readResVersion(file, version, whole)) {
            out << "cannot read " << file << "\n";
            return false;
        }
        out << "version " << version << "\twhole size " << whole << "\n";
        return true;
    }
    return listPackage(file, out);
}

} // namespace packager
