#pragma once
// A weighted box blur over the texels within the blur level in both directions.
#include "stage/scene/Canvas.h"

namespace stage {

class BlurCanvas : public Canvas {
public:
    static BlurCanvas* create(float level);
    virtual bool initWithBlurLevel(float level);
    virtual float getBlurLevel() const { return m_fBlurLevel; }
    // Clamped to 0..4; 0 leaves the picture unchanged.
    virtual void setBlurLevel(float level);
    void configProgramUniform(CanvasConfig* config) override;

private:
    float m_fBlurLevel = 2.0f;
};

} // namespace stage
