#pragma once
// The director on a headless Mesa surface for frame benchmarks: the built-in programs, a
// view of the surface size whose buffer swap waits for the GL work to end, and a helper
// that puts a scene on and draws a few frames so that it is warm.
#include "stage/director/Director.h"
#include "stage/director/EGLView.h"
#include "stage/gl/ShaderCache.h"
#include "stage/platform/linux/EglSurface.h"
#include "stage/scene/Scene.h"

#include <GLES2/gl2.h>

// False when no surface could be made.
inline bool openHeadlessDirector(stage::EglSurface& surface, int width, int height) {
    if (!surface.init(width, height))
        return false;
    stage::ShaderCache::sharedShaderCache()->loadDefaultShaders();
    auto* view = new stage::EGLView();
    stage::EGLView::setSharedOpenGLView(view);
    view->setFrameSize(width, height);
    view->setSwapBuffersFunc([&surface] {
        glFinish();
        surface.swapBuffers();
    });
    stage::Director::sharedDirector()->setOpenGLView(view);
    return true;
}

// The director on one process-wide surface, opened on the first call.
inline bool sharedHeadlessDirector(int width, int height) {
    static stage::EglSurface surface;
    static const bool ok = openHeadlessDirector(surface, width, height);
    return ok;
}

inline void showWarmScene(stage::Scene* scene) {
    stage::Director* director = stage::Director::sharedDirector();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    for (int i = 0; i < 3; ++i)
        director->mainLoop();
}
