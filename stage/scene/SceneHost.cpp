/*
 * Keeps one atomic provider function through which scene code reaches its host; setProvider must
 * run before current, which asserts on null.
 */
#include "stage/scene/SceneHost.h"

#include "stage/base/Assert.h"

#include <atomic>

namespace stage {
namespace {
std::atomic<SceneHost::Provider> g_provider{nullptr};
} // namespace

SceneHost* SceneHost::current() {
    Provider provider = g_provider.load();
    STAGE_ASSERT(provider, "the scene graph runs under a director");
    return provider();
}

void SceneHost::setProvider(Provider provider) {
    g_provider.store(provider);
}

} // namespace stage
