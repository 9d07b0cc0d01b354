#pragma once
// SceneLoader: replacing the running scene by one of the build's scenes.

namespace engine {

struct SceneLoader {
    /// Replaces the scene with the build's scene `buildIndex` at the end of
    /// the current frame. An index the build does not have is refused with a
    /// warning on stderr (false) instead of failing the frame.
    static bool Load(int buildIndex);
    /// Build index of the running scene (-1 for one not loaded by index).
    static int activeSceneIndex();
    /// Number of scenes in the build (0 when content/build.json is missing).
    static int sceneCount();
};

}  // namespace engine
