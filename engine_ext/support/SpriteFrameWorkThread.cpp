/*
 * Gives the file-list job its tick interval and its loader, which passes each path to the shared
 * sprite-frame cache within the tick that runs the step.
 */
#include "support/SpriteFrameWorkThread.h"

#include "stage/scene/SpriteFrameCache.h"

namespace stage {

SpriteFrameWorkThread* SpriteFrameWorkThread::create() {
    return createAutoreleased<SpriteFrameWorkThread>(
        [](SpriteFrameWorkThread* job) { return job->init(); });
}

bool SpriteFrameWorkThread::init() {
    return WorkThread::init(0.01f);
}

void SpriteFrameWorkThread::loadFile(const std::string& path) {
    SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path);
}

} // namespace stage
