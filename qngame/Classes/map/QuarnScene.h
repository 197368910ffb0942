#pragma once
// A scene description: an XML file giving a map's movement geometry (size, edges, walls,
// polygon walls, waypoints, search mode) and what is placed on it (NPCs, monsters,
// collection points, teleports, objects, areas, named regions, animations). The members
// are kept in document order and queried by position; the geometry builds a map node
// whose path finder is ready without any back-map picture.
#include "map/QuarnMap.h"
#include "map/QuarnSceneInfo.h"

#include "stage/base/Dictionary.h"
#include "stage/io/SAXParser.h"

#include <map>
#include <string>

// Set before every scene load: the scene's map is built without a back-map file.
extern bool qn_is_server_version;

class QuarnScene : public stage::SAXDelegator {
public:
    // Null for a null path. A file that is missing or not well-formed keeps what was read
    // before the error.
    static QuarnScene* create(const char* path);
    ~QuarnScene() override;
    QuarnScene(const QuarnScene&) = delete;
    QuarnScene& operator=(const QuarnScene&) = delete;

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    using Attributes = std::map<std::string, std::string>;
    static std::string valueForKey(const char* key, const Attributes& atts);

    int getNpcCount() const { return count(m_npcs); }
    int getMonsterCount() const { return count(m_monsters); }
    int getCollectCount() const { return count(m_collects); }
    int getTeleportCount() const { return count(m_teleports); }
    int getObjCount() const { return count(m_objs); }
    int getAreaCount() const { return count(m_areas); }
    int getRgCount() const { return count(m_rgs); }
    int getAniCount() const { return count(m_anis); }

    int getNpcId(int i) const;
    int getMonsterId(int i) const;
    int getCollectId(int i) const;
    int getTeleportId(int i) const;
    int getAreaId(int i) const;
    int getRgId(int i) const;
    int getAniId(int i) const;
    int getObjId(int i) const;

    int getNpcMapX(int i) const;
    int getNpcMapY(int i) const;
    int getMonsterMapX(int i) const;
    int getMonsterMapY(int i) const;
    int getCollectMapX(int i) const;
    int getCollectMapY(int i) const;
    int getTeleportMapX(int i) const;
    int getTeleportMapY(int i) const;
    int getAreaMapX(int i) const;
    int getAreaMapY(int i) const;
    int getRgMapX(int i) const;
    int getRgMapY(int i) const;
    int getAniMapX(int i) const;
    int getAniMapY(int i) const;
    int getObjMapX(int i) const;
    int getObjMapY(int i) const;

    const char* getRgName(int i) const;
    int getRgMapX(const char* name) const;
    int getRgMapY(const char* name) const;

    void getEdgeInfo(int& realWidth, int& realHeight, int& up, int& down, int& left,
                     int& right) const;
    void setMapBaseInfo();
    void initWallInfo();
    bool setWallInfo(int, int, int, int, int) { return true; }

    QuarnMap* getMap() const { return m_map; }
    const std::string& getBackMapPath() const { return m_backMapPath; }
    const std::string& getPathTableFile() const { return m_pathTableFile; }
    const std::string& getWayPoints() const { return m_wayPoints; }
    const std::string& getWallInfoFile() const { return m_wallInfoFile; }

private:
    QuarnScene();
    static int count(const stage::Dictionary* list) { return static_cast<int>(list->count()); }
    template <class T> const T* member(const stage::Dictionary* list, int i) const {
        return static_cast<const T*>(list->objectForKey(static_cast<intptr_t>(i)));
    }
    static void append(stage::Dictionary* list, stage::Ref* info);
    const QuarnRgInfo* regionNamed(const char* name) const;

    std::string m_reservedPath;
    std::string m_backMapPath;
    std::string m_pathTableFile;
    std::string m_wayPoints;
    std::string m_wallInfoFile;
    stage::Dictionary* m_npcs;
    stage::Dictionary* m_monsters;
    stage::Dictionary* m_collects;
    stage::Dictionary* m_teleports;
    stage::Dictionary* m_objs;
    stage::Dictionary* m_areas;
    stage::Dictionary* m_rgs;
    stage::Dictionary* m_anis;
    stage::Dictionary* m_walls;
    stage::Dictionary* m_polygons;
    QuarnMap* m_map = nullptr;
    int m_cellWidth = 0, m_cellHeight = 0;
    int m_edgeLeft = 0, m_edgeRight = 0, m_edgeDown = 0, m_edgeUp = 0;
    int m_realWidth = 0, m_realHeight = 0;
    int m_mapType = 0;
    int m_searchWay = 0;
    bool m_searchByTable = false;
    bool m_searchOptimal = false;
};
