// qn_pathtable: writes the route table of a scene's waypoints, for scenes that search
// their waypoint routes by table ("tablesearch" on, "table" naming the file).
#include "PathTableBuilder.h"
#include "SceneWalls.h"

#include "map/QnPath.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <scene.xml> <table file>\n", argv[0]);
        return 2;
    }
    std::unique_ptr<QnPath> path(new QnPath());
    std::string error;
    if (!QnLoadSceneWalls(argv[1], *path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<unsigned char> table = QnBuildPathTable(*path);
    if (table.empty()) {
        std::fprintf(stderr, "%s has no waypoints\n", argv[1]);
        return 1;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(argv[2], "wb"), &std::fclose);
    if (!out || std::fwrite(table.data(), 1, table.size(), out.get()) != table.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d waypoints, %zu bytes\n", argv[2], path->wayPoints().count(), table.size());
    return 0;
}
