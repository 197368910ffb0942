#include "stage/scene/Scene.h"

#include "stage/director/Director.h"

namespace stage {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::sharedDirector()->getWinSize());
    return true;
}

} // namespace stage
