#pragma once
// What a node with a colour and an opacity implements (sprites, labels, colour layers);
// the fade and tint actions act through it.
#include "stage/base/Color.h"

#include <cstdint>

namespace stage {

class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
};

} // namespace stage
