#pragma once
// The members of a scene description: things placed on the map, regions, walls and
// polygon walls, each a reference-counted record kept in the scene's ordered lists.
#include "stage/base/Ref.h"

#include <string>

template <class T> class QuarnInfoRecord : public stage::Ref {
public:
    static T* create() {
        T* info = new T();
        info->autorelease();
        return info;
    }
};

// Something placed on a map layer at a map point.
template <class T, class Coordinate> class QuarnPlacedInfo : public QuarnInfoRecord<T> {
public:
    int layer = 0;
    Coordinate map_x = 0;
    Coordinate map_y = 0;
    int id = 0;
};

class QuarnNpcInfo : public QuarnPlacedInfo<QuarnNpcInfo, int> {};
class QuarnMonsterInfo : public QuarnPlacedInfo<QuarnMonsterInfo, int> {};
class QuarnCollectInfo : public QuarnPlacedInfo<QuarnCollectInfo, int> {};
class QuarnTeleportInfo : public QuarnPlacedInfo<QuarnTeleportInfo, int> {};
class QuarnAniInfo : public QuarnPlacedInfo<QuarnAniInfo, int> {};
class QuarnObjInfo : public QuarnPlacedInfo<QuarnObjInfo, float> {};

class QuarnAreaInfo : public QuarnInfoRecord<QuarnAreaInfo> {
public:
    int map_x = 0;
    int map_y = 0;
    int id = 0;
};

class QuarnRgInfo : public QuarnInfoRecord<QuarnRgInfo> {
public:
    int map_x = 0;
    int map_y = 0;
    std::string name;
    int id = 0;
};

// A wall's type and its rectangle (start and end corners).
template <class T> class QuarnWallShape : public QuarnInfoRecord<T> {
public:
    int type = 0;
    int sx = 0;
    int sy = 0;
    int ex = 0;
    int ey = 0;
};

class QuarnWallInfo : public QuarnWallShape<QuarnWallInfo> {};

class QuarnPolygonInfo : public QuarnWallShape<QuarnPolygonInfo> {
public:
    std::string points;
};
