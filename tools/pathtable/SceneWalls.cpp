/*
 * Streams through a scene's XML, collects the walls and waypoints it finds, and hands them to the
 * path finder only once the whole document has parsed. A parse error therefore leaves the path
 * finder untouched.
 */
#include "SceneWalls.h"

#include "map/QnPath.h"

#include <libxml/xmlreader.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// libxml allocates the returned value, so it is copied and then released with xmlFree. A missing
// attribute gives an empty string.
std::string attribute(xmlTextReaderPtr reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, BAD_CAST name);
    if (!value)
        return std::string();
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// A missing attribute and text that is not a number both come out as 0.
int number(xmlTextReaderPtr reader, const char* name) {
    return std::atoi(attribute(reader, name).c_str());
}

struct PolygonWall {
    int type, sx, sy, ex, ey;
    std::string points;
};

} // namespace

bool QnLoadSceneWalls(const std::string& file, QnPath& path, std::string& error) {
    // XML_PARSE_NONET keeps the parser from fetching anything over the network, and the deleter
    // frees the reader on each return path.
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForFile(file.c_str(), nullptr, XML_PARSE_NONET), &xmlFreeTextReader);
    if (!reader) {
        error = "cannot open " + file;
        return false;
    }
    std::vector<PolygonWall> walls;
    std::string waypoints;
    int status;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        // Closing tags are reported as nodes too; skipping them keeps a wall from being added
        // twice. Elements match at any depth.
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT)
            continue;
        const std::string name(reinterpret_cast<const char*>(xmlTextReaderConstName(reader.get())));
        if (name == "polywallmember") {
            walls.push_back({number(reader.get(), "type"), number(reader.get(), "sx"),
                             number(reader.get(), "sy"), number(reader.get(), "ex"),
                             number(reader.get(), "ey"), attribute(reader.get(), "points")});
        } else if (name == "waypoint") {
            // Assigned, not appended: the last waypoint element in the document wins.
            waypoints = attribute(reader.get(), "points");
        }
    }
    // The reader returns 0 at the end of the document and a negative value on an error.
    if (status != 0) {
        error = "parse error in " + file;
        return false;
    }
    // The same order as a scene hands its walls to the map: mode, walls, waypoints.
    path.setSearchPathWay(1);
    for (const PolygonWall& w : walls)
        path.setPolygonWall(w.type, w.sx, w.sy, w.ex, w.ey, w.points.c_str(), 0);
    path.setWayPoint(waypoints.c_str());
    return true;
}
