#pragma once
// What the data loader knows while it reads one file: where it is (for error
// messages) and the references it still has to resolve once every object of
// the file exists.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class LoadContext {
public:
    LoadContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    World& world() const { return world_; }
    const std::string& file() const { return file_; }

    // Where the reader is; each message names all of them.
    std::string objectPath;
    std::string component;
    std::string field;

    /// Throws the ContentError "file: /object/path: Component.field: message".
    [[noreturn]] void Fail(const std::string& message) const;

    /// Resolves `path` (an object path from the top of the file, or a template
    /// file ending in ".json") once the file is built, then calls `bind` with
    /// the object; `bind` returns an error message or "".
    void Defer(std::string path, std::function<std::string(SceneObject&)> bind);
    /// Runs every deferred binding against the objects of `top` (the file's
    /// root objects).
    void ResolveAll(const std::vector<SceneObject*>& top);

private:
    struct Pending {
        std::string path;
        std::function<std::string(SceneObject&)> bind;
        std::string objectPath, component, field;
    };
    World& world_;
    std::string file_;
    std::vector<Pending> pending_;
};

}  // namespace engine
