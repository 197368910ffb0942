#pragma once
// The GL view: frame size of the surface, design resolution handled by the director,
// buffer swaps and the touch and key input the platform delivers.
#include "stage/base/Geometry.h"

#include <functional>
#include <map>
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

    virtual bool isOpenGLReady() const {
        return m_obScreenSize.width > 0 && m_obScreenSize.height > 0;
    }
    // The application is ending: active touches are dropped and isEnded() turns true so
    // that the platform leaves its frame loop.
    virtual void end();
    bool isEnded() const { return m_bEnded; }
    virtual void swapBuffers();
    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_obScreenSize; }
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }

    // Input from the platform; coordinates in view pixels with y downwards. Touches go to
    // the director's touch dispatcher; an id that is not down is ignored by move and end.
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);

    // The platform's buffer swap (the host installs its EGL surface's swap).
    void setSwapBuffersFunc(std::function<void()> swap) { m_swap = std::move(swap); }

protected:
    Size m_obScreenSize;
    // Points to pixels of the surface.
    float m_fScaleX = 1, m_fScaleY = 1;
    std::function<void()> m_swap;
    bool m_bEnded = false;

private:
    enum class Phase { Begin, Move, End, Cancel };
    void handleTouches(Phase phase, int num, const int ids[], const float xs[], const float ys[]);
    void releaseTouches();
    std::map<int, Touch*> m_touches; // retained, by id
};

} // namespace stage
