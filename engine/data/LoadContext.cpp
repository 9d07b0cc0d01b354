/*
 * Builds error messages from the reader's current position and holds references back until the
 * objects they name exist. Defer stores a path and its binding together with the position at that
 * moment. ResolveAll later finds each object, runs the binding and empties the list, so a
 * reference may point forward in the file.
 */
#include "engine/data/LoadContext.h"

#include "engine/core/Log.h"

namespace engine {

void LoadContext::Fail(const std::string& message) const {
    std::string where = file_ + ": " + (objectPath.empty() ? "/" : Shorten(objectPath, 400));
    if (!component.empty())
        where += ": " + component + (field.empty() ? "" : "." + field);
    else if (!field.empty())
        where += ": " + field;  // the object's own position, rotation or scale
    // Messages quote the values they refuse; a huge one is cut.
    throw ContentError(where + ": " + Shorten(message, 400));
}

void LoadContext::Defer(std::string path, std::function<std::string(SceneObject&)> bind) {
    pending_.push_back({std::move(path), std::move(bind), objectPath, component, field});
}

namespace {

// "/Level/Door1" splits into the root name "Level" and the rest "Door1", which is searched below
// that root. Roots may share a name: if the rest is not under one, the next is tried.
SceneObject* FindInTop(const std::vector<SceneObject*>& top, std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* o : top) {
        if (o->name() != first) continue;
        if (rest.empty()) return o;
        if (Transform* t = o->transform().Find(rest)) return &t->sceneObject();
    }
    return nullptr;
}

bool IsTemplatePath(const std::string& p) {
    return p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0;
}

}  // namespace

void LoadContext::ResolveAll(const std::vector<SceneObject*>& top) {
    for (auto& p : pending_) {
        // The stored position comes back first, so a failure names the field that asked for the
        // reference.
        objectPath = p.objectPath;
        component = p.component;
        field = p.field;
        SceneObject* target = nullptr;
        if (IsTemplatePath(p.path)) {
            target = &world_.Template(p.path);
        } else {
            target = FindInTop(top, p.path);
            if (!target) Fail("no object at \"" + p.path + "\"");
        }
        std::string error = p.bind(*target);
        if (!error.empty()) Fail(error);
    }
    pending_.clear();
}

}  // namespace engine
