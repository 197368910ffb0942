/*
 * Scene::create runs init, which reads the window size, so SceneHost needs its provider set before
 * then.
 */
#include "stage/scene/Scene.h"

#include "stage/scene/SceneHost.h"

namespace stage {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(SceneHost::current()->getWinSize());
    return true;
}

} // namespace stage
