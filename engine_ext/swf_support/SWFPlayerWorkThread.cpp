/*
 * Loads a file by requesting it from the shared player cache, which keeps the player, so the
 * result is ignored.
 */
#include "swf_support/SWFPlayerWorkThread.h"

#include "swf_support/SWFPlayerCache.h"

namespace stage {

SWFPlayerWorkThread* SWFPlayerWorkThread::create() {
    return createAutoreleased<SWFPlayerWorkThread>(
        [](SWFPlayerWorkThread* job) { return job->init(); });
}

void SWFPlayerWorkThread::loadFile(const std::string& path) {
    SWFPlayerCache::sharedPlayerCache()->addSWFPlayerWithFile(path);
}

} // namespace stage
