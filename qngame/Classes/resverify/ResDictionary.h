#pragma once
// Name dictionaries of a package file and of an operation log.
#include "stage/io/ResourceName.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A package's entries: key -> size offset, key -> size, and the keys in file order.
struct ResDictionary {
    stage::ResourceDictionary offsets;
    stage::ResourceDictionary sizes;
    std::vector<std::string> keys;
};

enum class ResDictionaryStatus { kOk, kMissing, kDamaged };

// The dictionary of a package: name is a path when it starts with "/" or has ":" as its
// second character, else a file in the resource directory. With lookup true the keys are
// the folded decoded names (the file utilities' lookup form), otherwise the stored
// names. A missing file yields no dictionary; so does a damaged one (logged), which
// status tells apart.
std::unique_ptr<ResDictionary> createResDictionary(const std::string& name, bool lookup,
                                                   ResDictionaryStatus* status = nullptr);

// An operation log: stored name -> operation (1, 2 or 3).
using LogDictionary = std::unordered_map<std::string, int>;

// Reads the log file name of the resource directory and deletes it; false (logged) when
// it is missing or malformed.
bool createLogDictionary(const std::string& name, LogDictionary& out);
// The same over bytes in memory.
bool parseLogRecords(const unsigned char* data, size_t size, LogDictionary& out);
