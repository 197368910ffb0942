#pragma once
// The GL view: frame size of the surface, design resolution handled by the director,
// buffer swaps and the touch and key input the platform delivers.
#include "stage/base/Geometry.h"

#include <functional>
#include <vector>

namespace stage {

class Touch;

class EGLView {
public:
    EGLView();
    virtual ~EGLView();

    // The shared view (set by whoever creates it; the system's own view class does).
    static EGLView* sharedOpenGLView();
    static void setSharedOpenGLView(EGLView* view);

    virtual bool isOpenGLReady() const { return m_obScreenSize.width > 0 && m_obScreenSize.height > 0; }
    virtual void end();
    virtual void swapBuffers();
    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_obScreenSize; }
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }

    // Input from the platform; coordinates in view pixels with y downwards.
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);

    // The platform's buffer swap (the host installs its EGL surface's swap).
    void setSwapBuffersFunc(std::function<void()> swap) { m_swap = std::move(swap); }

protected:
    Size m_obScreenSize;
    float m_fScaleX = 1, m_fScaleY = 1;
    std::function<void()> m_swap;
};

} // namespace stage
