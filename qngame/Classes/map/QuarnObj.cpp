/*
 * Loads an object file and turns it into sprites under one layer. create() reads and parses the
 * file, then build() loads the picture and adds either a single sprite or a batch node with one
 * sprite per picture cell. The file's map type selects between diamond and rectangular cell
 * placement.
 */
#include "map/QuarnObj.h"

#include "map/QuarnCellSprite.h"
#include "map/QuarnObjFile.h"
#include "map/QuarnTool.h"

#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteBatchNode.h"

#include <vector>

namespace {
const char* kTag = "QuarnObj";
constexpr unsigned int kObjBatchCapacity = 99;
} // namespace

// An object comes back even when reading, parsing or building fails, so callers must test
// isLoaded() rather than the pointer. A null path is treated as an empty file name.
QuarnObj* QuarnObj::create(const char* path) {
    QuarnObj* obj = new QuarnObj();
    obj->init();
    std::string file = path ? path : "";
    QuarnTool::QuarnPathSwitch(file);
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    std::vector<unsigned char> data;
    QuarnObjContent content;
    if (!files->getFileData(files->fullPathForFilename(file), data))
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot read the object file \"%s\"", file.c_str());
    else if (readQuarnObjFile(data.data(), data.size(), content))
        obj->m_loaded = obj->build(content);
    return obj;
}

bool QuarnObj::build(const QuarnObjContent& content) {
    m_mapType = content.mapType;
    const bool diamond = m_mapType == 1;
    // The shift keeps the leftmost diamond cell, column 0 of the last row, from starting at a
    // negative x. With 4 rows and a cell width of 64 it is 128, and that cell starts at (0 - 3) x
    // 32 + 128 = 32.
    m_originX = diamond ? content.gridRows * content.cellWidth / 2 : 0;
    m_picturePath = content.resource.path;
    // Cell start positions use the map frame with a map height of 0.
    auto startOf = [&](int col, int row, float& x, float& y) {
        // In a diamond map a step in column goes half a cell right and down, a step in row half a
        // cell left and down. Y is negative because rows run downwards from 0.
        if (diamond) {
            x = static_cast<float>((col - row) * content.cellWidth / 2.0 + m_originX);
            y = static_cast<float>(-(col + row) * content.cellHeight / 2.0);
        } else {
            x = static_cast<float>(col) * content.cellWidth + m_originX;
            y = -static_cast<float>(row) * content.cellHeight;
        }
    };
    stage::TextureCache* cache = stage::TextureCache::sharedTextureCache();
    stage::Texture2D* texture = cache->addImage(m_picturePath);
    if (!texture) {
        stage::logPrint(stage::LOG_WARN, kTag, "no picture \"%s\"", m_picturePath.c_str());
        return false;
    }
    float x, y;
    // One sprite shows the cell-sized area at the picture's origin, and m_batchNode stays null.
    if (content.singlePicture) {
        stage::Sprite* sprite = stage::Sprite::createWithTexture(
            texture, stage::Rect(0, 0, static_cast<float>(content.cellWidth),
                                 static_cast<float>(content.cellHeight)));
        if (!sprite)
            return false;
        startOf(0, 0, x, y);
        QuarnPlaceCellSprite(sprite, x, y, diamond, content.cellWidth, content.cellHeight);
        addChild(sprite);
        return true;
    }
    m_batchNode = stage::SpriteBatchNode::createWithTexture(texture, kObjBatchCapacity);
    if (!m_batchNode)
        return false;
    addChild(m_batchNode);
    for (const QuarnCell& cell : content.cells) {
        stage::Sprite* sprite =
            QuarnCellSprite(texture, cell, content.cellWidth, content.cellHeight);
        // A cell that yields no sprite is skipped, and the object still counts as loaded.
        if (!sprite)
            continue;
        startOf(cell.col, cell.row, x, y);
        QuarnPlaceCellSprite(sprite, x, y, diamond, content.cellWidth, content.cellHeight);
        m_batchNode->addChild(sprite);
    }
    return true;
}
