#pragma once
// Draws the particle systems added to it, all on one texture, with one draw: each child
// writes its quads into its own range of the batch node's atlas.
#include "stage/base/Color.h"
#include "stage/scene/Node.h"

namespace stage {

class ParticleSystemQuad;
class Texture2D;
class ExtendedTextureAtlas;

class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* createWithTexture(Texture2D* texture, unsigned int capacity = 500);
    ~ParticleBatchNode() override;
    bool initWithTexture(Texture2D* texture, unsigned int capacity);

    // Only quad particle systems on the batch node's texture may be added.
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup) override;
    using Node::addChild;
    using Node::removeChild;

    void draw() override;
    ExtendedTextureAtlas* getTextureAtlas() const { return m_pTextureAtlas; }
    Texture2D* getTexture() const;
    const BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_tBlendFunc = blend; }

private:
    // Gives each child its range of the atlas in child order.
    bool assignRanges();

    ExtendedTextureAtlas* m_pTextureAtlas = nullptr;
    BlendFunc m_tBlendFunc{1, 0x0303};
};

} // namespace stage
