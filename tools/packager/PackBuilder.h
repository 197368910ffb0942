#pragma once
// Builds the files of a resource update from resource trees: the five packages, the
// version file, the pieces shipped in the application package, update archives and
// operation logs. Paths inside a tree use "/" and are stored Base64-encoded with "\".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace packager {

// A resource: its path in the tree and its bytes.
struct Resource {
    std::string path;
    std::string data;
};

// Every regular file below root, sorted by path; false when root cannot be read.
bool readTree(const std::string& root, std::vector<Resource>& out);

// One package file holding resources, in order. False (with a message on stderr) when
// it cannot be written.
bool writePackage(const std::string& file, const std::vector<Resource>& resources);
// The five packages "map.mpq" ... in dir, each resource routed by its path as the
// client routes archive entries (kinds without resources get empty packages).
bool writePackages(const std::string& dir, const std::vector<Resource>& resources);
// "resVersion.mpq" with the version and the whole size.
bool writeVersionFile(const std::string& file, const std::string& version, uint32_t wholeSize);
// The pieces of the application package in assetsDir: "lua0.mpq", "lua1.mpq", ... for
// each kind, each at most pieceSize bytes and cut at entry boundaries, and
// "resVersion.mpq" whose whole size is their total.
bool writeApkPieces(const std::string& assetsDir, const std::vector<Resource>& resources,
                    const std::string& version, uint32_t pieceSize);
// An update archive (zip, deflated) whose entry names are the stored names.
bool writeArchive(const std::string& file, const std::vector<Resource>& resources);
// An operation log: records of an operation character ('1', '2', '3') and a path.
bool writeLog(const std::string& file, const std::vector<std::pair<char, std::string>>& records);

// Writes bytes to file, creating its folders.
bool writeFile(const std::string& file, const std::string& bytes);

} // namespace packager
