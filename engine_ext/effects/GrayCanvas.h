#pragma once
// Turns the picture towards its luminance by a level in percent (100: fully gray).
#include "stage/scene/Canvas.h"

namespace stage {

class GrayCanvas : public Canvas {
public:
    static GrayCanvas* create(int level);
    virtual bool initWithGrayLevel(int level);
    virtual int getGrayLevel() const { return m_nGrayLevel; }
    // Clamped to 0..100.
    virtual void setGrayLevel(int level);
    void configProgramUniform(CanvasConfig* config) override;

private:
    int m_nGrayLevel = 100;
};

} // namespace stage
