#pragma once
// The measured widths of one font at one size, by character code, and the largest line
// height seen for it.
#include "stage/base/Ref.h"

#include <cstdint>
#include <unordered_map>

namespace stage {

class FontEntry : public Ref {
public:
    static FontEntry* create();

    void setWidth(uint32_t code, int width) { m_widths[code] = width; }
    // 0 when unknown.
    int getWidth(uint32_t code) const;
    bool hasWidth(uint32_t code) const { return m_widths.count(code) != 0; }
    float getHeight() const { return m_height; }
    void raiseHeight(float height);

private:
    std::unordered_map<uint32_t, int> m_widths;
    float m_height = 0;
};

} // namespace stage
