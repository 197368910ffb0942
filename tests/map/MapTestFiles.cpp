/*
 * Builds map content in memory and puts bytes into scratch files, so that tests can load maps by
 * path.
 */
#include "MapTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

QuarnMapContent testGridMap(int resources) {
    QuarnMapContent content;
    QuarnMapInfo& h = content.info;
    h.realWidth = 640;
    h.realHeight = 320;
    h.edgeUp = 320;
    h.edgeRight = 640;
    h.gridColumns = 20;
    h.gridRows = 10;
    h.cellWidth = h.cellHeight = 32;
    h.wallColumns = 20;
    h.wallRows = 10;
    h.wallCellWidth = h.wallCellHeight = 32;
    // One entry for each wall cell, 20 * 10; a changed grid size needs a changed count.
    content.walls.assign(200, 0);
    for (int i = 0; i < resources; ++i)
        content.resources.push_back({i, "missing/picture" + std::to_string(i) + ".png"});
    return content;
}

std::string testFilePath(const std::string& name) {
    return ::testing::TempDir() + "qn_map_" + std::to_string(getpid()) + "_" + name;
}

std::string writeTestFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = testFilePath(name);
    // The unnamed stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}
