/*
 * Turns JSON text into scenes and templates and carries out the World's loading. Text goes through
 * Parse, then ReadObject walks from parent to children, with ReadProperties and ReadComponent
 * filling in each object while references collect in the shared LoadContext. ReadTop, or Template
 * for a template file, resolves them once the whole tree exists. The context's path, component and
 * field must follow the reader, since Fail builds its messages from them.
 */
#include "engine/data/SceneReader.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/ContentPath.h"
#include "engine/data/Registry.h"

namespace engine {

namespace {

// ReadObject refuses a key that is not listed here, so a new object key must be added here as well
// as where it is read.
const char* const kObjectKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                   "rotation", "scale", "components", "children", "template"};

bool IsObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}

}  // namespace

nlohmann::json SceneReader::Parse(const std::string& text, const std::string& file) {
    // The parser calls this as it goes, so text nested too deep stops before the rest is built.
    // The limit also bounds how far ReadObject recurses within one file, as each level of children
    // adds a list and an object.
    auto depthLimit = [&file](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (depth > kMaxNesting &&
            (event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start))
            throw ContentError(file + ": nested deeper than " + std::to_string(kMaxNesting) +
                               " lists and objects");
        return true;
    };
    try {
        return nlohmann::json::parse(text, depthLimit);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike.
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
}

std::vector<SceneObject*> SceneReader::ReadTop(const nlohmann::json& objects) {
    if (!objects.is_array()) ctx_.Fail("\"objects\" must be a list");
    std::vector<SceneObject*> top;
    for (const auto& j : objects) top.push_back(&ReadObject(j, nullptr));
    ctx_.objectPath.clear();
    ctx_.component.clear();
    ctx_.field.clear();
    // Waits until every root is read, so an object may refer to one that comes later in the list.
    ctx_.ResolveAll(top);
    return top;
}

SceneObject& SceneReader::ReadObject(const nlohmann::json& j, Transform* parent) {
    // Kept so the path can be put back at the end: after "/Level/Door1" the next child of Level
    // starts from "/Level" again.
    std::string parentPath = ctx_.objectPath;
    ctx_.component.clear();
    ctx_.field.clear();
    if (!j.is_object()) ctx_.Fail("an object entry must be a JSON object");
    std::string name = "Object";
    if (j.contains("name")) {
        if (!j["name"].is_string()) ctx_.Fail("\"name\" must be a string");
        name = j["name"].get<std::string>();
    }
    // Set before the keys are checked, so a message about an unknown key names this object.
    ctx_.objectPath = parentPath + "/" + name;
    for (auto& [key, value] : j.items())
        if (!IsObjectKey(key)) ctx_.Fail("unknown object key \"" + key + "\"");

    SceneObject* o = nullptr;
    bool fromTemplate = j.contains("template");
    if (fromTemplate) {
        if (!j["template"].is_string()) ctx_.Fail("\"template\" must be a template file name");
        // This may load another file in the middle of this one. Template uses a context of its
        // own, so the position and pending references here stay as they are.
        const SceneObject& original = world_.Template(j["template"].get<std::string>());
        o = &world_.CopyInto(scene_, original, parent);
        if (parent) {
            // A copy under a parent keeps the template's local pose.
            o->transform().SetLocalPosition(original.transform().localPosition());
            o->transform().SetLocalRotation(original.transform().localRotation());
        }
        // Without a "name" the copy is not renamed here; the default "Object" then serves only the
        // path in messages.
        if (j.contains("name")) o->SetName(name);
    } else {
        o = &scene_.CreateObject(name, parent);
    }
    // Runs after the copy is made and posed, so values in the entry override those of the
    // template.
    ReadProperties(j, *o);
    if (j.contains("components")) {
        if (!j["components"].is_array()) ctx_.Fail("\"components\" must be a list");
        for (const auto& c : j["components"]) ReadComponent(c, *o, fromTemplate);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) ctx_.Fail("\"children\" must be a list");
        // Each entry makes a new child, on a copy too: entries are not matched by name with
        // children already there.
        for (const auto& c : j["children"]) ReadObject(c, &o->transform());
    }
    ctx_.objectPath = parentPath;
    return *o;
}

// A key that is absent leaves its property alone, which is how a copy keeps the template's values.
void SceneReader::ReadProperties(const nlohmann::json& j, SceneObject& o) {
    ctx_.component.clear();
    ctx_.field.clear();
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) ctx_.Fail("\"tag\" must be a string");
        o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const auto& l = j["layer"];
        // Stays -1 for a value of the wrong kind, such as true or 2.5, which then fails the range
        // check.
        long long layer = -1;
        // Numbers above 31 become 32, so 40 fails the range check below and a huge unsigned value
        // is not converted to a signed one.
        if (l.is_number_unsigned())
            layer = l.get<unsigned long long>() > 31 ? 32 : l.get<long long>();
        else if (l.is_number_integer())
            layer = l.get<long long>();
        else if (l.is_string())
            layer = LayerFromName(l.get<std::string>());
        if (layer < 0 || layer > 31) ctx_.Fail("\"layer\" must be 0..31 or a layer name");
        o.SetLayer(static_cast<int>(layer));
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx_.Fail("\"active\" must be true or false");
        o.SetActive(j["active"].get<bool>());
    }
    Transform& t = o.transform();
    if (j.contains("position")) {
        ctx_.field = "position";
        // Read into a local first, so a list that fails halfway leaves the transform untouched.
        Vec3 p;
        FieldCodec<Vec3>::Read(j["position"], p, ctx_);
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        ctx_.field = "rotation";
        Quat q;
        FieldCodec<Quat>::Read(j["rotation"], q, ctx_);
        t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        ctx_.field = "scale";
        Vec3 s;
        FieldCodec<Vec3>::Read(j["scale"], s, ctx_);
        t.SetLocalScale(s);
    }
    ctx_.field.clear();
}

void SceneReader::ReadComponent(const nlohmann::json& j, SceneObject& o, bool onCopy) {
    ctx_.component.clear();
    ctx_.field.clear();
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        ctx_.Fail("a component entry needs a \"type\" name");
    std::string typeName = j["type"].get<std::string>();
    const ComponentType* type = Registry::Get().Find(typeName);
    if (!type) ctx_.Fail("unknown component type \"" + typeName + "\"");
    ctx_.component = typeName;

    Component* target = nullptr;
    // An object already has its transform, so this entry changes that one instead of adding a
    // component.
    if (typeName == "Transform") {
        target = &o.transform();
    } else if (onCopy) {
        // On a copy the first component of exactly this class is changed; a derived class does not
        // match. If there is none, one is added below.
        for (auto& c : o.components())
            if (&c->componentClass() == type->cls) {
                target = c.get();
                break;
            }
    }
    if (!target) {
        // make is null for abstract types and for those without a default constructor.
        if (!type->make) ctx_.Fail("an abstract type cannot be added");
        target = &o.AddComponent(type->make(), *type->cls);
    }
    // nlohmann::json keeps object keys sorted by name, so fields are applied in that order and not
    // as written in the file. A setter must not rely on the file's order.
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        // Handled before the type's own fields, so a described field named "enabled" would not be
        // reached from here.
        if (key == "enabled") {
            ctx_.field = key;
            auto* b = dynamic_cast<Behaviour*>(target);
            if (!b || !value.is_boolean())
                ctx_.Fail("\"enabled\" must be true or false on a behaviour");
            b->SetEnabled(value.get<bool>());
            continue;
        }
        const ComponentType::FieldInfo* f = type->FindField(key);
        ctx_.field = key;
        if (!f) ctx_.Fail("unknown field");
        f->read(*target, value, ctx_);
    }
    ctx_.field.clear();
}

// ------------------------------------------------------------------ the World's loading

std::string World::ReadContent(const std::string& contentPath) const {
    return ReadContentFile(options_.contentRoot, contentPath);
}

const std::vector<std::string>& World::BuildList() {
    if (buildListRead_) return buildList_;
    const std::string file = "build.json";
    nlohmann::json j = SceneReader::Parse(ReadContent(file), file);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw ContentError(file + ": expected {\"scenes\": [scene file, ...]}");
    // Drops names left by an earlier call that failed partway. The flag is set only after the last
    // entry, so such a call is followed by a fresh read.
    buildList_.clear();
    for (const auto& s : j["scenes"]) {
        if (!s.is_string()) throw ContentError(file + ": every scene must be a file name");
        buildList_.push_back(s.get<std::string>());
    }
    buildListRead_ = true;
    return buildList_;
}

int World::sceneCountInBuild() {
    return static_cast<int>(BuildList().size());
}

void World::LoadScene(int buildIndex) {
    const auto& list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
        throw ContentError("build.json: no scene with build index " + std::to_string(buildIndex));
    std::string file = list[buildIndex];
    LoadSceneJson(ReadContent(file), file);
    // Reached only if the load succeeded, when scene_ is already the new scene.
    scene_->buildIndex = buildIndex;
}

void World::LoadSceneFile(const std::string& contentPath) {
    LoadSceneJson(ReadContent(contentPath), contentPath);
}

std::unique_ptr<Scene> World::BuildScene(const std::string& text, const std::string& fileName) {
    nlohmann::json j = SceneReader::Parse(text, fileName);
    if (!j.is_object()) throw ContentError(fileName + ": a scene is a JSON object");
    for (auto& [key, value] : j.items())
        if (key != "objects" && key != "settings")
            throw ContentError(fileName + ": unknown scene key \"" + Shorten(key) + "\"");
    // Owned here until it is returned, so an exception while reading discards the half-built
    // scene.
    auto fresh = std::make_unique<Scene>(*this, false, fileName);
    LoadContext ctx(*this, fileName);
    SceneReader reader(*this, *fresh, ctx);
    // A file without "objects" gives an empty scene.
    reader.ReadTop(j.value("objects", nlohmann::json::array()));
    for (auto& s : systems_) s->CheckScene(*fresh, fileName);
    return fresh;
}

void World::ApplySettings(const std::string& text, const std::string& fileName) {
    nlohmann::json j = SceneReader::Parse(text, fileName);
    // Runs even when the file has no settings, so those of the scene before do not carry over.
    for (auto& s : systems_) s->ResetSettings();
    if (!j.contains("settings")) return;
    const auto& settings = j["settings"];
    if (!settings.is_object()) throw ContentError(fileName + ": \"settings\" must be an object");
    for (auto& [key, value] : settings.items()) {
        bool taken = false;
        try {
            // The first system to accept a key ends the search, and later ones are not asked.
            for (auto& s : systems_)
                if (s->ReadSetting(key, value)) {
                    taken = true;
                    break;
                }
        } catch (const std::exception& e) {
            throw ContentError(fileName + ": settings." + key + ": " + e.what());
        }
        if (!taken) throw ContentError(fileName + ": unknown setting \"" + Shorten(key) + "\"");
    }
}

void World::LoadSceneJson(const std::string& text, const std::string& fileName) {
    Scope scope(*this);
    // Build and take the settings first: bad content leaves the running
    // scene as it was.
    std::unique_ptr<Scene> fresh = BuildScene(text, fileName);
    ApplySettings(text, fileName);
    // The old scene goes only now, so both scenes exist in memory while the new one is built.
    UnloadScene();
    InstallScene(std::move(fresh));
    // What the new scene's OnLoad destroyed goes now, before any OnStart.
    RunDestructions();
    scene_->Compact();
}

SceneObject& World::Template(const std::string& contentPath) {
    // A path missing from the map is not loaded, a null entry is still being read, and a pointer
    // is ready to use. If A uses B and B uses A, the second request for A finds null and fails.
    auto it = templateByPath_.find(contentPath);
    if (it != templateByPath_.end()) {
        if (!it->second) throw ContentError(contentPath + ": the template contains itself");
        return *it->second;
    }
    templateByPath_[contentPath] = nullptr;  // loading: catches a template inside itself
    // Field readers reach this world's services (sprites, clips) through the facades.
    Scope scope(*this);
    try {
        nlohmann::json j = SceneReader::Parse(ReadContent(contentPath), contentPath);
        LoadContext ctx(*this, contentPath);
        SceneReader reader(*this, *templates_, ctx);
        // A template file holds one object, not a list, so it is read directly and ReadTop's
        // resolving step is done below.
        SceneObject& o = reader.ReadObject(j, nullptr);
        // Known before its references resolve, so a template may refer to itself.
        templateByPath_[contentPath] = &o;
        ctx.ResolveAll({&o});
        return o;
    } catch (...) {
        // Removes the entry, so a later request reads the file again instead of reporting that the
        // template contains itself.
        templateByPath_.erase(contentPath);
        throw;
    }
}

}  // namespace engine
