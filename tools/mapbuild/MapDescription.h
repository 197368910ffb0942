#pragma once
// The readable description of map and object files: JSON with the header fields, the
// geometry, resources, layers of cells (still or animated), walls and tiles. The builder
// reads it into the file contents; the dump writes file contents back in the same form.
#include "map/QuarnMapFile.h"
#include "map/QuarnObjFile.h"

#include <json/json.h>

#include <stdexcept>
#include <string>

namespace mapbuild {

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class FileKind { Map, Object };

// "kind": "grid" and "tiled" describe map files, "object" an object file.
FileKind describedKind(const Json::Value& description);
// Throw DescriptionError naming the first field that is missing or wrong.
QuarnMapContent mapFromDescription(const Json::Value& description);
QuarnObjContent objFromDescription(const Json::Value& description);

Json::Value describeMap(const QuarnMapContent& content);
Json::Value describeObj(const QuarnObjContent& content);

} // namespace mapbuild
