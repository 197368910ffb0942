#pragma once
// Pictures for the frame buffer tests: a node of coloured layers whose corners are told
// apart, and the bytes a texture holds.
#include "QuadrantPicture.h"

#include "stage/gl/Texture2D.h"
#include "stage/scene/FrameBuffer.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Node.h"

#include <vector>

namespace fbotest {

// A node of size 2s x 2s made of four s x s layers: red upper-left, green upper-right,
// blue lower-left, white lower-right (the quadrant picture, s pixels a quadrant).
inline stage::Node* quadrantNode(float s) {
    using namespace stage;
    Node* node = Node::create();
    node->setContentSize(Size(2 * s, 2 * s));
    const struct {
        Color4B color;
        float x, y;
    } parts[] = {{gfxtest::kRed, 0, s},
                 {gfxtest::kGreen, s, s},
                 {gfxtest::kBlue, 0, 0},
                 {gfxtest::kWhite, s, 0}};
    for (const auto& p : parts) {
        LayerColor* layer = LayerColor::create(p.color, s, s);
        layer->setPosition(p.x, p.y);
        node->addChild(layer);
    }
    return node;
}

// The texture's bytes, top row first.
inline std::vector<uint8_t> texturePixels(stage::Texture2D* texture) {
    std::vector<uint8_t> bytes(
        static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4, 0xAB);
    stage::FrameBuffer::getTexturePixelDatas(texture, bytes.data());
    return bytes;
}

inline stage::Color4B texel(const std::vector<uint8_t>& bytes, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return stage::Color4B(bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]);
}

} // namespace fbotest
