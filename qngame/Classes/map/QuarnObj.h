#pragma once
// A map object loaded from its own file in the map's cell format: one picture, or cells
// of one resource in a batch node.
#include "stage/scene/Layer.h"

#include <string>

namespace stage {
class SpriteBatchNode;
class Texture2D;
} // namespace stage

struct QuarnObjContent;

class QuarnObj : public stage::Layer {
public:
    // A new object the caller owns (not autoreleased); isLoaded() tells whether the file
    // was read and its picture found.
    static QuarnObj* create(const char* path);
    bool isLoaded() const { return m_loaded; }
    const std::string& getPicturePath() const { return m_picturePath; }
    stage::SpriteBatchNode* getBatchNode() const { return m_batchNode; }

private:
    bool build(const QuarnObjContent& content);

    bool m_loaded = false;
    int m_mapType = 0;
    int m_originX = 0;
    std::string m_picturePath;
    stage::SpriteBatchNode* m_batchNode = nullptr;
};
