/*
 * Turns a scene XML file into ordered member lists plus a path-finding map. create runs the whole
 * parse first: the parser calls startElement for each opening tag, which fills the scalar fields
 * and appends records to the lists. Only then is the map made and handed the collected geometry by
 * initWallInfo, so nothing in startElement may rely on m_map. The lists are keyed 0, 1, 2 and so
 * on in document order, and the index getters and wall loops depend on those keys having no gaps.
 */
#include "map/QuarnScene.h"

#include "map/QnTruncate.h"
#include "map/QuarnTool.h"

#include <cstdlib>
#include <cstring>

// create reads this once per scene, after parsing, so a change affects scenes loaded later and
// leaves the map of an existing scene as it was.
bool qn_is_server_version = false;

namespace {

// Every scene map has wall cells of this size.
constexpr int kSceneWallCell = 24;

// The retain here gives the scene its own reference, paired with the release in the destructor, so
// a list lives exactly as long as its scene.
stage::Dictionary* newList() {
    stage::Dictionary* list = stage::Dictionary::create();
    list->retain();
    return list;
}

// A template because objects hold float coordinates and the other placed kinds hold int. Both go
// through atoi, so a fraction is dropped on reading: map_x="12.7" is stored as 12 even for an
// object. A missing attribute gives 0.
template <class T> void readPlaced(T* info, const QuarnScene::Attributes& atts) {
    info->layer = atoi(QuarnScene::valueForKey("layer", atts).c_str());
    info->map_x = atoi(QuarnScene::valueForKey("map_x", atts).c_str());
    info->map_y = atoi(QuarnScene::valueForKey("map_y", atts).c_str());
    info->id = atoi(QuarnScene::valueForKey("id", atts).c_str());
}

// Walls and polygon walls share these five attributes; a polygon's extra point text is read by the
// caller.
template <class T> void readWallShape(T* info, const QuarnScene::Attributes& atts) {
    info->type = atoi(QuarnScene::valueForKey("type", atts).c_str());
    info->sx = atoi(QuarnScene::valueForKey("sx", atts).c_str());
    info->sy = atoi(QuarnScene::valueForKey("sy", atts).c_str());
    info->ex = atoi(QuarnScene::valueForKey("ex", atts).c_str());
    info->ey = atoi(QuarnScene::valueForKey("ey", atts).c_str());
}

} // namespace

QuarnScene::QuarnScene()
    : m_npcs(newList()), m_monsters(newList()), m_collects(newList()), m_teleports(newList()),
      m_objs(newList()), m_areas(newList()), m_rgs(newList()), m_anis(newList()),
      m_walls(newList()), m_polygons(newList()) {}

// Releasing a list drops the scene's hold on its records, so pointers obtained from getRgName must
// not be used after this. The map survives if someone else has retained it.
QuarnScene::~QuarnScene() {
    for (stage::Dictionary* list : {m_npcs, m_monsters, m_collects, m_teleports, m_objs, m_areas,
                                    m_rgs, m_anis, m_walls, m_polygons})
        list->release();
    if (m_map)
        m_map->release();
}

// The scene comes from plain new and is not autoreleased here. A scene is returned even when the
// parse failed or no map could be made, so callers have to check getMap for null.
QuarnScene* QuarnScene::create(const char* path) {
    if (!path)
        return nullptr;
    QuarnScene* scene = new QuarnScene();
    // The separators are switched in a copy, leaving the caller's string untouched.
    std::string file = path;
    QuarnTool::QuarnPathSwitch(file);
    stage::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(scene);
    parser.parse(file); // what was read before an error is kept
    if (qn_is_server_version) {
        // This map starts without a file, so its sizes and edges have to come from the parsed map
        // element; that is why setMapBaseInfo can only run after the parse.
        scene->m_map = QuarnMap::create();
        if (scene->m_map)
            scene->setMapBaseInfo();
    } else {
        scene->m_map = QuarnMap::create(scene->m_reservedPath.c_str());
    }
    if (scene->m_map) {
        // This reference is the one the destructor releases. It is taken before the geometry is
        // loaded, so the scene already owns the map by then.
        scene->m_map->retain();
        scene->initWallInfo();
    }
    return scene;
}

// Returns a copy, and an empty string for an absent key, so callers cannot tell a missing
// attribute from an empty one.
std::string QuarnScene::valueForKey(const char* key, const Attributes& atts) {
    auto it = atts.find(key);
    return it == atts.end() ? std::string() : it->second;
}

// The key is the count before insertion: the first record gets 0, the next 1. Removing an entry
// would break this, since the next append could reuse a key still in use. The intptr_t cast
// matches the one in member, so both sides use the same kind of key.
void QuarnScene::append(stage::Dictionary* list, stage::Ref* info) {
    list->setObject(info, static_cast<intptr_t>(list->count()));
}

void QuarnScene::startElement(void*, const char* name, const char** atts) {
    Attributes a;
    // atts alternates names and values and ends with a null. The walk stops at the first null of
    // either kind, accepts a null array, and lets the last of two equal names win.
    for (const char** p = atts; p && p[0] && p[1]; p += 2)
        a[p[0]] = p[1];
    // Missing or non-numeric text reads as 0, so a number the file leaves out cannot be told from
    // a written zero.
    auto number = [&](const char* key) { return atoi(valueForKey(key, a).c_str()); };
    const std::string element = name ? name : "";
    if (element == "map") {
        // Every field is assigned, so a second map element replaces the first completely, and
        // attributes it lacks go back to 0. Nesting is not tracked either: elements are recognised
        // by exact name at any depth.
        m_mapType = number("type");
        m_cellWidth = number("cell_width");
        m_cellHeight = number("cell_height");
        m_edgeUp = number("edge_u");
        m_edgeDown = number("edge_d");
        m_edgeLeft = number("edge_l");
        m_edgeRight = number("edge_r");
        m_realWidth = number("realwidth");
        m_realHeight = number("realheight");
    } else if (element == "back_map") {
        m_backMapPath = valueForKey("path", a);
    } else if (element == "searchway") {
        m_searchWay = number("value");
    } else if (element == "optimalsearch") {
        m_searchOptimal = number("value") != 0;
    } else if (element == "tablesearch") {
        m_searchByTable = number("value") != 0;
    } else if (element == "table") {
        m_pathTableFile = valueForKey("path", a);
    } else if (element == "wallinfo") {
        m_wallInfoFile = valueForKey("path", a);
    } else if (element == "waypoint") {
        m_wayPoints = valueForKey("points", a);
    } else if (element == "npc_member") {
        QuarnNpcInfo* info = QuarnNpcInfo::create();
        readPlaced(info, a);
        append(m_npcs, info);
    } else if (element == "monster_member") {
        QuarnMonsterInfo* info = QuarnMonsterInfo::create();
        readPlaced(info, a);
        append(m_monsters, info);
    } else if (element == "collect_member") {
        QuarnCollectInfo* info = QuarnCollectInfo::create();
        readPlaced(info, a);
        append(m_collects, info);
    } else if (element == "teleport_menber") {
        // The tag is matched letter for letter as teleport_menber; a file spelling it differently
        // adds no teleport, and no error is raised.
        QuarnTeleportInfo* info = QuarnTeleportInfo::create();
        readPlaced(info, a);
        append(m_teleports, info);
    } else if (element == "ani_member") {
        QuarnAniInfo* info = QuarnAniInfo::create();
        readPlaced(info, a);
        append(m_anis, info);
    } else if (element == "obj_member") {
        QuarnObjInfo* info = QuarnObjInfo::create();
        readPlaced(info, a);
        append(m_objs, info);
    } else if (element == "area_member") {
        QuarnAreaInfo* info = QuarnAreaInfo::create();
        // Areas and regions have no layer field, so readPlaced cannot be used for them.
        info->map_x = number("map_x");
        info->map_y = number("map_y");
        info->id = number("id");
        append(m_areas, info);
    } else if (element == "rg_member") {
        QuarnRgInfo* info = QuarnRgInfo::create();
        info->map_x = number("map_x");
        info->map_y = number("map_y");
        info->id = number("id");
        info->name = valueForKey("name", a);
        append(m_rgs, info);
    } else if (element == "wall_member") {
        QuarnWallInfo* info = QuarnWallInfo::create();
        readWallShape(info, a);
        append(m_walls, info);
    } else if (element == "polywallmember") {
        QuarnPolygonInfo* info = QuarnPolygonInfo::create();
        readWallShape(info, a);
        // The point list stays as text and is passed on unparsed by initWallInfo.
        info->points = valueForKey("points", a);
        append(m_polygons, info);
    }
}

// Everything the scene needs is in attributes, so closing tags and text are ignored.
void QuarnScene::endElement(void*, const char*) {}

void QuarnScene::textHandler(void*, const char*, int) {}

// Generates the id, x and y getters for one list. An index without an entry gives id 0 but
// coordinates -1. member casts without checking, so Info must be the very type startElement
// appends to List; a mismatch would compile and read the wrong fields.
#define QN_SCENE_QUERIES(Name, List, Info)                                                         \
    int QuarnScene::get##Name##Id(int i) const {                                                   \
        const Info* info = member<Info>(List, i);                                                  \
        return info ? info->id : 0;                                                                \
    }                                                                                              \
    int QuarnScene::get##Name##MapX(int i) const {                                                 \
        const Info* info = member<Info>(List, i);                                                  \
        return info ? info->map_x : -1;                                                            \
    }                                                                                              \
    int QuarnScene::get##Name##MapY(int i) const {                                                 \
        const Info* info = member<Info>(List, i);                                                  \
        return info ? info->map_y : -1;                                                            \
    }

QN_SCENE_QUERIES(Npc, m_npcs, QuarnNpcInfo)
QN_SCENE_QUERIES(Monster, m_monsters, QuarnMonsterInfo)
QN_SCENE_QUERIES(Collect, m_collects, QuarnCollectInfo)
QN_SCENE_QUERIES(Teleport, m_teleports, QuarnTeleportInfo)
QN_SCENE_QUERIES(Area, m_areas, QuarnAreaInfo)
QN_SCENE_QUERIES(Rg, m_rgs, QuarnRgInfo)
QN_SCENE_QUERIES(Ani, m_anis, QuarnAniInfo)
#undef QN_SCENE_QUERIES

int QuarnScene::getObjId(int i) const {
    // Objects stay outside the macro because their missing id is -1 instead of 0 and their
    // coordinates are floats.
    const QuarnObjInfo* info = member<QuarnObjInfo>(m_objs, i);
    return info ? info->id : -1;
}

int QuarnScene::getObjMapX(int i) const {
    const QuarnObjInfo* info = member<QuarnObjInfo>(m_objs, i);
    // The stored coordinate is a float and the getter returns int, so the conversion goes through
    // QnTruncate.
    return info ? QnTruncate(info->map_x) : -1;
}

int QuarnScene::getObjMapY(int i) const {
    const QuarnObjInfo* info = member<QuarnObjInfo>(m_objs, i);
    return info ? QnTruncate(info->map_y) : -1;
}

const char* QuarnScene::getRgName(int i) const {
    // The returned text belongs to the record and lasts as long as the scene does. A missing entry
    // gives null, so check before building a string from it.
    const QuarnRgInfo* info = member<QuarnRgInfo>(m_rgs, i);
    return info ? info->name.c_str() : nullptr;
}

// A linear, case-sensitive search in document order: when two regions share a name, the first one
// in the file is found and the later one can be reached only by index.
const QuarnRgInfo* QuarnScene::regionNamed(const char* name) const {
    if (!name)
        return nullptr;
    for (int i = 0; i < getRgCount(); ++i) {
        const QuarnRgInfo* info = member<QuarnRgInfo>(m_rgs, i);
        if (info && info->name == name)
            return info;
    }
    return nullptr;
}

int QuarnScene::getRgMapX(const char* name) const {
    const QuarnRgInfo* info = regionNamed(name);
    return info ? info->map_x : -1;
}

int QuarnScene::getRgMapY(const char* name) const {
    const QuarnRgInfo* info = regionNamed(name);
    return info ? info->map_y : -1;
}

void QuarnScene::getEdgeInfo(int& realWidth, int& realHeight, int& up, int& down, int& left,
                             int& right) const {
    // These are the unscaled numbers of the map element, all 0 if the file had none.
    realWidth = m_realWidth;
    realHeight = m_realHeight;
    up = m_edgeUp;
    down = m_edgeDown;
    left = m_edgeLeft;
    right = m_edgeRight;
}

// Needs a non-null m_map, which create checks before calling. The cell size comes from the file,
// while the wall cell is fixed at 24 by 24.
void QuarnScene::setMapBaseInfo() {
    m_map->setBaseInfo(m_mapType, m_cellWidth, m_cellHeight, kSceneWallCell, kSceneWallCell,
                       m_edgeUp, m_edgeDown, m_edgeLeft, m_edgeRight, m_realWidth, m_realHeight);
}

// Needs a non-null m_map and a finished parse. Each call passes every wall to the map again, so
// create calls it once.
void QuarnScene::initWallInfo() {
    m_map->setWayPointSearchByTable(m_searchByTable);
    m_map->setWayPointSearchOptimal(m_searchOptimal);
    m_map->setSearchPathWay(m_searchWay);
    for (int i = 0; i < static_cast<int>(m_walls->count()); ++i) {
        // Used without a null check because append leaves no gaps below count.
        const QuarnWallInfo* w = member<QuarnWallInfo>(m_walls, i);
        m_map->setWallInfo(w->type, w->sx, w->sy, w->ex, w->ey);
    }
    for (int i = 0; i < static_cast<int>(m_polygons->count()); ++i) {
        const QuarnPolygonInfo* p = member<QuarnPolygonInfo>(m_polygons, i);
        m_map->setPolygonWall(p->type, p->sx, p->sy, p->ex, p->ey, p->points.c_str(), 0);
    }
    m_map->setWayPoint(m_wayPoints.c_str());
    m_map->loadWayPointPathTableData(m_pathTableFile.c_str());
    m_map->loadWallInfo(m_wallInfoFile.c_str());
}
