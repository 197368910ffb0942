#include "label_nodes/LabelBatchNode.h"

#include "label_nodes/LabelCenterBatch.h"
#include "label_nodes/PowerOfTwo.h"
#include "stage/base/Assert.h"
#include "stage/base/SaturatedCast.h"
#include "stage/director/Director.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelTTF.h"

namespace stage {

namespace {
const char* const kTag = "LabelBatchNode";
// The side of the glyph texture beyond which no GL of a phone goes.
constexpr long long kLargestSide = 16384;

// Back to drawing itself (its centre gives the atlas back its glyphs and quads).
void releaseLabel(Node* child) {
    if (LabelTTF* label = dynamic_cast<LabelTTF*>(child))
        label->setLabelCenter(nullptr);
}
} // namespace

LabelBatchNode* LabelBatchNode::create(float fontSize) {
    return createAutoreleased<LabelBatchNode>(
        [&](LabelBatchNode* node) { return node->init(fontSize); });
}

bool LabelBatchNode::init(float fontSize) {
    if (!Node::init())
        return false;
    // Below a point the cells would be a few pixels each: hundreds of thousands of them.
    if (!(fontSize >= 1)) {
        logPrint(LOG_ERROR, kTag, "font size %g is below one point", fontSize);
        return false;
    }
    const Director* director = Director::sharedDirector();
    const int cellHeight = saturatedInteger<int>(director->getScaledFontSize(fontSize + 4));
    const int cellWidth = saturatedInteger<int>(director->getScaledFontSize(fontSize + 2));
    const long long side = nextPowerOfTwo(saturatedInteger<int>(director->getScaledFontSize(512)));
    // A font size (or font scale) from a script may be anything: the cells must exist
    // and fit a texture that can be made.
    if (cellWidth < 1 || cellHeight < 1 || cellWidth > side || cellHeight > side ||
        side > kLargestSide) {
        logPrint(LOG_ERROR, kTag, "font size %g gives no glyph cell on a %lld texture", fontSize,
                 side);
        return false;
    }
    LabelMaster* master = LabelMaster::create(static_cast<int>(side), static_cast<int>(side),
                                              Size(cellWidth, cellHeight));
    if (!master)
        return false;
    assignRetained(m_master, master);
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColor));
    return true;
}

LabelBatchNode::~LabelBatchNode() {
    // A label that someone else keeps outlives the batch: it draws itself from now on.
    if (m_pChildren)
        for (Ref* child : *m_pChildren)
            if (child->retainCount() > 1)
                releaseLabel(static_cast<Node*>(child));
    releaseAndClear(m_master);
}

void LabelBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (!acceptsChild(child))
        return;
    LabelTTF* label = dynamic_cast<LabelTTF*>(child);
    if (!label) {
        logPrint(LOG_ERROR, kTag, "addChild refused: a label batch takes TrueType labels only");
        return;
    }
    label->setLabelCenter(LabelCenterBatch::create(label, m_master));
    Node::addChild(child, zOrder, tag);
}

void LabelBatchNode::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == this)
        releaseLabel(child);
    Node::removeChild(child, cleanup);
}

void LabelBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pChildren)
        for (Ref* child : *m_pChildren)
            releaseLabel(static_cast<Node*>(child));
    Node::removeAllChildrenWithCleanup(cleanup);
}

void LabelBatchNode::display() {
    draw();
}

void LabelBatchNode::draw() {
    if (m_master->getAtlas()->getTotalQuads() == 0)
        return;
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_master->draw();
}

} // namespace stage
