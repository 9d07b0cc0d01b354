#pragma once
// Builds scene objects from scene and template JSON.
//
// A scene file:    {"settings": {...}, "objects": [object, ...]}
// A template file: one object.
// An object:       {"name": "Door1", "tag": "Untagged", "layer": 0 or "Default",
//                   "active": true, "position": [x, y, z], "rotation": [x, y, z],
//                   "scale": [x, y, z], "components": [component, ...],
//                   "children": [object, ...]}
//                  or {"template": "templates/Crate.json", ...the same keys,
//                   whose components set fields of the copy's component of
//                   that type, or add one}.
// A component:     {"type": "OpenDoor", "field": value, ...}

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/data/LoadContext.h"

namespace engine {

class SceneReader {
public:
    SceneReader(World& world, Scene& into, LoadContext& ctx)
        : world_(world), scene_(into), ctx_(ctx) {}

    /// Reads one object (and its subtree) under `parent`.
    SceneObject& ReadObject(const nlohmann::json& j, Transform* parent);
    /// Reads a list of top-level objects, then resolves the references.
    std::vector<SceneObject*> ReadTop(const nlohmann::json& objects);

    /// Parses JSON text with the file's name in any error (syntax, a number
    /// out of range, nesting deeper than kMaxNesting).
    static nlohmann::json Parse(const std::string& text, const std::string& file);

    /// The deepest nesting of lists and objects a content file may have.
    /// Reading a scene walks its objects recursively, so a bound here is what
    /// keeps a hostile file from exhausting the stack; real content stays
    /// far below it.
    static constexpr int kMaxNesting = 128;

private:
    void ReadProperties(const nlohmann::json& j, SceneObject& o);
    void ReadComponent(const nlohmann::json& j, SceneObject& o, bool onCopy);

    World& world_;
    Scene& scene_;
    LoadContext& ctx_;
};

}  // namespace engine
