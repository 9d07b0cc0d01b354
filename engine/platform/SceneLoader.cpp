/*
 * Checks build indices against the current world's scene count and passes good ones on as load
 * requests; sceneCount turns a standard exception into a warning and 0, in which case Load refuses
 * every index.
 */
#include "engine/platform/SceneLoader.h"

#include <cstdio>

#include "engine/core/World.h"

namespace engine {

int SceneLoader::sceneCount() {
    try {
        return World::Current().sceneCountInBuild();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "warning: %s\n", e.what());
        return 0;
    }
}

bool SceneLoader::Load(int buildIndex) {
    int count = sceneCount();
    if (buildIndex < 0 || buildIndex >= count) {
        std::fprintf(stderr, "warning: no scene with build index %d (the build has %d)\n",
                     buildIndex, count);
        return false;
    }
    World::Current().RequestSceneLoad(buildIndex);
    return true;
}

int SceneLoader::activeSceneIndex() { return World::Current().scene().buildIndex; }

}  // namespace engine
