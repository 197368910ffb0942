// qn_mapbuild: builds map and object files from their JSON description, and dumps such
// files back into the same description.
//   qn_mapbuild build DESCRIPTION.json OUTPUT
//   qn_mapbuild dump map|object FILE
#include "MapDescription.h"
#include "MapWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

// Wrong usage returns 2, while work that was attempted and failed returns 1.
int usage() {
    std::cerr << "usage: qn_mapbuild build DESCRIPTION.json OUTPUT\n"
                 "       qn_mapbuild dump map|object FILE\n";
    return 2;
}

bool readFile(const char* path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream buffer iterators pass on raw bytes without skipping white space. An empty file gives
    // an empty vector.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The output is opened only after the whole file has been built in memory, so a faulty description
// leaves an existing output untouched.
int build(const char* descriptionPath, const char* outputPath) {
    std::ifstream in(descriptionPath);
    Json::Value description;
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!in || !Json::parseFromStream(reader, in, &description, &errors)) {
        std::cerr << "qn_mapbuild: cannot read " << descriptionPath << ": " << errors << "\n";
        return 1;
    }
    std::vector<unsigned char> bytes;
    // Covers both stages: fields rejected while reading the description, and values or counts the
    // writers refuse.
    try {
        bytes = mapbuild::describedKind(description) == mapbuild::FileKind::Map
                    ? mapbuild::writeMapFile(mapbuild::mapFromDescription(description))
                    : mapbuild::writeObjFile(mapbuild::objFromDescription(description));
    } catch (const mapbuild::DescriptionError& e) {
        std::cerr << "qn_mapbuild: " << descriptionPath << ": " << e.what() << "\n";
        return 1;
    }
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors the destructor would swallow, such as a full disk. A failed
    // open also ends up here, because writing to a failed stream does nothing and leaves it
    // failed.
    if (!out.flush()) {
        std::cerr << "qn_mapbuild: cannot write " << outputPath << "\n";
        return 1;
    }
    return 0;
}

// The file is read before kind is checked, so an unreadable file is reported even when the kind is
// wrong too.
int dump(const std::string& kind, const char* path) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        std::cerr << "qn_mapbuild: cannot read " << path << "\n";
        return 1;
    }
    Json::Value description;
    if (kind == "map") {
        QuarnMapContent content;
        if (!readQuarnMapFile(bytes.data(), bytes.size(), content))
            return 1;
        description = mapbuild::describeMap(content);
    } else if (kind == "object") {
        QuarnObjContent content;
        if (!readQuarnObjFile(bytes.data(), bytes.size(), content))
            return 1;
        description = mapbuild::describeObj(content);
    } else {
        return usage();
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    // Only the description goes to standard output and messages go to standard error, so the
    // output can be redirected to a file and given to build.
    std::cout << Json::writeString(writer, description) << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // argc counts the program name, so a command with its two arguments makes 4. With no command
    // the string is empty and falls through to the usage text.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4)
        return build(argv[2], argv[3]);
    if (command == "dump" && argc == 4)
        return dump(argv[2], argv[3]);
    return usage();
}
