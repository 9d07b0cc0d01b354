/*
 * Turns a controller's JSON text into an AnimatorController in which names have become indices, so
 * that playing it needs no name lookups between states, clips and parameters. Reading goes clips,
 * parameters, layers, then pose slots, since later parts look up names that earlier ones added.
 * States, transitions and state behaviours of all layers land in lists shared by the whole
 * controller, and layers and states refer to them by index. The first bad value throws a
 * ContentError that says where it stands, so a half-read controller is never handed out. Loading
 * by content path keeps the parsed result in the world's run state, and later loads of that path
 * share it.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/data/LoadContext.h"
#include "engine/data/SceneReader.h"

namespace engine {

namespace {

// Never returns, which lets callers go on without an else or a dummy return value: code after a
// failed check can rely on the check having held.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw ContentError(where + ": " + message);
}

// Whole numbers pass too: 1 and 1.0 both give 1.0f.
float Number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    return j.get<float>();
}

bool Boolean(const nlohmann::json& j, const std::string& where) {
    if (!j.is_boolean()) Fail(where, "expected true or false");
    return j.get<bool>();
}

// The result refers into the JSON document, so it stays good only while that document lives
// unchanged.
const std::string& String(const nlohmann::json& j, const std::string& where) {
    if (!j.is_string()) Fail(where, "expected a string");
    return j.get_ref<const std::string&>();
}

// Refuses misspelled or misplaced keys, which would otherwise be skipped silently. Callers make
// sure `j` is an object first, because items() on a list would yield its indices as keys.
void OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* k : keys) ok = ok || key == k;
        if (!ok) Fail(where + "." + key, "unknown key");
    }
}

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "Float";
        case AnimatorControllerParameterType::Int: return "Int";
        case AnimatorControllerParameterType::Bool: return "Bool";
        case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

/// Reads everything but the clip targets' slots, which need every clip first.
class ControllerReader {
public:
    // Keeps references, so all three arguments must outlive the reader. The controller's `file`
    // must be set already, as it begins the error messages.
    ControllerReader(World& world, AnimatorController& c, std::vector<std::shared_ptr<const AnimationClipLibrary>>& libs)
        : world_(world), c_(c), libs_(libs) {}

    // The order is fixed: states look up clips and parameters by name, so both lists must be
    // complete before the first layer is read. Either may be left out, and then a state that names
    // a clip or parameter fails.
    void Read(const nlohmann::json& j) {
        const std::string& f = c_.file;
        if (!j.is_object()) Fail(f, "a controller is a JSON object");
        OnlyKeys(j, {"clips", "parameters", "layers"}, f);
        if (j.contains("clips")) ReadClips(j["clips"]);
        if (j.contains("parameters")) ReadParameters(j["parameters"]);
        if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
            Fail(f + ".layers", "a controller needs at least one layer");
        const auto& layers = j["layers"];
        for (size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], static_cast<int>(i));
        // Has to follow the last layer, because reading states is what fills the list of clips in
        // use.
        AssignSlots();
    }

private:
    std::string At(const std::string& rest) const { return c_.file + ": " + rest; }

    // Takes a mix of file names and clips written in place. Files go into the library list in the
    // order given, and the clips written in place form one more library at its end.
    void ReadClips(const nlohmann::json& clips) {
        if (!clips.is_array()) Fail(At("clips"), "expected a list of clip files or clips");
        auto inlineLib = std::make_shared<AnimationClipLibrary>();
        // Lets the duplicate-name message below name the controller's own file as the source of a
        // clip.
        inlineLib->file = c_.file;
        // Reserved once: states keep pointers to these clips.
        inlineLib->clips.reserve(clips.size());
        // The reservation above counts file names as well, so it is an upper limit: two files and
        // three clips in place reserve five and use three, and the vector never reallocates.
        for (size_t i = 0; i < clips.size(); ++i) {
            std::string at = At("clips[" + std::to_string(i) + "]");
            if (clips[i].is_string()) {
                // A failure inside a clip file is thrown again with the list entry in front, so
                // the message leads from the controller to the file.
                try {
                    libs_.push_back(LoadClipLibrary(world_, clips[i].get<std::string>()));
                } catch (const ContentError& e) {
                    Fail(at, e.what());
                }
            } else {
                // The clip reader is handed the in-place clips that come earlier in the list;
                // clips from files are not among them.
                inlineLib->clips.push_back(AnimationClip::Read(clips[i], inlineLib->clips, at));
            }
        }
        if (!inlineLib->clips.empty()) libs_.push_back(inlineLib);
        // Names must be unambiguous across the files a controller uses.
        std::unordered_map<std::string, const AnimationClipLibrary*> seen;
        for (const auto& lib : libs_)
            for (const AnimationClip& clip : lib->clips) {
                // emplace keeps the first library seen for a name. Two clips of one library with
                // the same name clash as well, and so does a clip file listed twice, if it has a
                // clip; the message then names the same file on both sides.
                auto [it, fresh] = seen.emplace(clip.name, lib.get());
                if (!fresh)
                    Fail(At("clips"), "clip \"" + clip.name + "\" is in both " + it->second->file + " and " + lib->file);
            }
    }

    // A parameter's position in this list becomes its index, which conditions, blends and speed
    // parameters store in place of the name.
    void ReadParameters(const nlohmann::json& params) {
        if (!params.is_array()) Fail(At("parameters"), "expected a list");
        for (size_t i = 0; i < params.size(); ++i) {
            const auto& p = params[i];
            std::string at = At("parameters[" + std::to_string(i) + "]");
            if (!p.is_object() || !p.contains("name") || !p.contains("type"))
                Fail(at, "a parameter needs \"name\" and \"type\"");
            OnlyKeys(p, {"name", "type", "default"}, at);
            AnimatorControllerParameter def;
            def.name = String(p["name"], at + ".name");
            const std::string& type = String(p["type"], at + ".type");
            if (type == "Float")
                def.type = AnimatorControllerParameterType::Float;
            else if (type == "Int")
                def.type = AnimatorControllerParameterType::Int;
            else if (type == "Bool")
                def.type = AnimatorControllerParameterType::Bool;
            else if (type == "Trigger")
                def.type = AnimatorControllerParameterType::Trigger;
            else
                Fail(at + ".type", "unknown type \"" + type + "\" (one of: Float, Int, Bool, Trigger)");
            // The new parameter is not in the list yet, so a hit is an earlier one of the same
            // name.
            if (c_.FindParameter(def.name) >= 0) Fail(at + ".name", "two parameters are named \"" + def.name + "\"");
            if (p.contains("default")) {
                const auto& d = p["default"];
                // Writes just the default that fits the type; the others keep their initial
                // values. Bool and Trigger share the bool.
                switch (def.type) {
                    case AnimatorControllerParameterType::Float: def.defaultFloat = Number(d, at + ".default"); break;
                    case AnimatorControllerParameterType::Int:
                        // Judged by how the number is written: 2 passes, 2.0 is refused.
                        if (!d.is_number_integer()) Fail(at + ".default", "expected a whole number");
                        def.defaultInt = d.get<int>();
                        break;
                    default: def.defaultBool = Boolean(d, at + ".default"); break;
                }
            }
            c_.parameters.push_back(def);
        }
    }

    // Resolves a parameter name to its index. With `numeric` it must be a Float or an Int; without
    // it the caller checks the type.
    int Parameter(const nlohmann::json& j, const std::string& at, bool numeric) {
        const std::string& name = String(j, at);
        int p = c_.FindParameter(name);
        if (p < 0) Fail(at, "no parameter \"" + name + "\"");
        auto t = c_.parameters[p].type;
        bool isNumber = t == AnimatorControllerParameterType::Float || t == AnimatorControllerParameterType::Int;
        if (numeric && !isNumber) Fail(at, "\"" + name + "\" is a " + TypeName(t) + ", not a number");
        return p;
    }

    // Returns the clip's index in the controller's list of used clips, adding it on first use. Two
    // states that play "Walk" share one entry, and a clip no state names gets none. Names are
    // unique across the libraries, so the first hit is the only one. The slots stay empty until
    // AssignSlots.
    int ClipUse(const std::string& name, const std::string& at) {
        const AnimationClip* clip = nullptr;
        for (const auto& lib : libs_)
            if ((clip = lib->Find(name))) break;
        if (!clip) Fail(at, "no clip \"" + name + "\"");
        for (size_t i = 0; i < c_.clips.size(); ++i)
            if (c_.clips[i].clip == clip) return static_cast<int>(i);
        c_.clips.push_back(AnimatorController::ClipUse{clip, {}});
        return static_cast<int>(c_.clips.size() - 1);
    }

    // Fills in what a state plays. A single clip becomes a motion with one child, so clips and
    // blends alike are lists of children; a state with neither keeps its initial kind and no
    // children.
    void ReadMotion(const nlohmann::json& s, AnimatorMotion& m, const std::string& at) {
        if (s.contains("clip") && s.contains("blend")) Fail(at, "a state plays a \"clip\" or a \"blend\", not both");
        if (s.contains("clip")) {
            m.kind = AnimatorMotion::Kind::Clip;
            m.children.push_back(BlendChild{ClipUse(String(s["clip"], at + ".clip"), at + ".clip")});
            return;
        }
        if (!s.contains("blend")) return;  // an empty state holds the bind pose
        const auto& b = s["blend"];
        std::string bat = at + ".blend";
        if (!b.is_object() || !b.contains("type") || !b.contains("children"))
            Fail(bat, "a blend needs \"type\" and \"children\"");
        OnlyKeys(b, {"type", "parameter", "parameters", "children"}, bat);
        const std::string& type = String(b["type"], bat + ".type");
        if (type == "1D") {
            m.kind = AnimatorMotion::Kind::Blend1D;
            if (!b.contains("parameter")) Fail(bat, "a 1D blend needs a \"parameter\"");
            // An Int may drive a blend as well as a Float.
            m.parameterX = Parameter(b["parameter"], bat + ".parameter", true);
        } else if (type == "2D") {
            m.kind = AnimatorMotion::Kind::Blend2D;
            if (!b.contains("parameters") || !b["parameters"].is_array() || b["parameters"].size() != 2)
                Fail(bat, "a 2D blend needs \"parameters\": [x, y]");
            m.parameterX = Parameter(b["parameters"][0], bat + ".parameters[0]", true);
            m.parameterY = Parameter(b["parameters"][1], bat + ".parameters[1]", true);
        } else {
            Fail(bat + ".type", "expected \"1D\" or \"2D\"");
        }
        const auto& children = b["children"];
        if (!children.is_array() || children.empty()) Fail(bat + ".children", "expected a list of children");
        for (size_t i = 0; i < children.size(); ++i) {
            const auto& ch = children[i];
            std::string cat = bat + ".children[" + std::to_string(i) + "]";
            if (!ch.is_object() || !ch.contains("clip")) Fail(cat, "a child needs a \"clip\"");
            OnlyKeys(ch, {"clip", "threshold", "position", "timeScale"}, cat);
            BlendChild child;
            child.clip = ClipUse(String(ch["clip"], cat + ".clip"), cat + ".clip");
            // A 1D child is placed by a threshold and a 2D child by a point. The key of the other
            // kind passes the check above but is not read.
            if (m.kind == AnimatorMotion::Kind::Blend1D) {
                if (!ch.contains("threshold")) Fail(cat, "a 1D child needs a \"threshold\"");
                child.threshold = Number(ch["threshold"], cat + ".threshold");
            } else {
                if (!ch.contains("position") || !ch["position"].is_array() || ch["position"].size() != 2)
                    Fail(cat, "a 2D child needs a \"position\": [x, y]");
                child.position = Vec2(Number(ch["position"][0], cat + ".position"),
                                      Number(ch["position"][1], cat + ".position"));
            }
            if (ch.contains("timeScale")) {
                child.timeScale = Number(ch["timeScale"], cat + ".timeScale");
                if (!(child.timeScale > 0)) Fail(cat + ".timeScale", "must be above 0");
            }
            // Compared after rounding to float, so 0.1 and 0.1000000001 count as the same
            // threshold. Two children at one place would leave no distance between them to blend
            // over.
            for (const BlendChild& other : m.children) {
                if (m.kind == AnimatorMotion::Kind::Blend1D && other.threshold == child.threshold)
                    Fail(cat + ".threshold", "two children share this threshold");
                if (m.kind == AnimatorMotion::Kind::Blend2D && other.position == child.position)
                    Fail(cat + ".position", "two children share this position");
            }
            m.children.push_back(child);
        }
        // Children may be written in any order: thresholds 1, 0, 0.5 become 0, 0.5, 1, each with
        // its clip. No two are equal, so the order is unique. 2D children keep the order of the
        // file.
        if (m.kind == AnimatorMotion::Kind::Blend1D)
            std::sort(m.children.begin(), m.children.end(),
                      [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    }

    // A state's behaviours form one unbroken run in the controller's list, described by a first
    // index and a count. Nothing else may append to that list while one state is read. If the
    // first state has two and the next has one, they get first 0, count 2 and first 2, count 1.
    void ReadBehaviours(const nlohmann::json& list, AnimatorState& state, const std::string& at) {
        if (!list.is_array()) Fail(at, "expected a list of state behaviours");
        state.firstBehaviour = static_cast<int>(c_.behaviours.size());
        for (size_t i = 0; i < list.size(); ++i) {
            std::string bat = at + "[" + std::to_string(i) + "]";
            const auto& b = list[i];
            if (!b.is_object() || !b.contains("type")) Fail(bat, "a state behaviour needs a \"type\"");
            const std::string& name = String(b["type"], bat + ".type");
            const StateBehaviourType* type = StateBehaviourRegistry::Get().Find(name);
            if (!type) Fail(bat + ".type", "unknown state behaviour \"" + name + "\"");
            // Keeps the raw JSON of the fields without "type"; it is the entry that lasts, not the
            // values read below.
            AnimatorController::BehaviourEntry entry{type, nlohmann::json::object()};
            for (auto& [key, value] : b.items())
                if (key != "type") entry.fields[key] = value;
            // Read once now so bad values are refused with the file, not
            // when a character first plays the state.
            auto probe = type->make();
            // Path, type name and field are set so that an error from a field's reader can say
            // where it arose. The probe is dropped once its fields are read.
            LoadContext ctx(world_, c_.file);
            ctx.objectPath = bat;
            ctx.component = name;
            for (auto& [key, value] : entry.fields.items()) {
                ctx.field = key;
                const StateBehaviourType::FieldInfo* fi = type->FindField(key);
                if (!fi) ctx.Fail("unknown field");
                fi->read(*probe, value, ctx);
            }
            c_.behaviours.push_back(std::move(entry));
        }
        // Counted from the list itself, so an empty "behaviours" list gives 0.
        state.behaviourCount = static_cast<int>(c_.behaviours.size()) - state.firstBehaviour;
    }

    // Reads the short forms "Jump" and "!Jump", for Bool and Trigger parameters, or the object
    // form with a mode. Each mode is checked against the parameter's type here, at load time.
    AnimatorCondition ReadCondition(const nlohmann::json& j, const std::string& at) {
        AnimatorCondition cond;
        using T = AnimatorControllerParameterType;
        auto isFlag = [&](int p) {
            return c_.parameters[p].type == T::Bool || c_.parameters[p].type == T::Trigger;
        };
        if (j.is_string()) {
            std::string name = j.get<std::string>();
            // "!Grounded" becomes the parameter "Grounded" with IfNot. Just one mark is taken off,
            // so a parameter whose own name begins with "!" needs the object form for a plain If.
            bool negate = !name.empty() && name[0] == '!';
            if (negate) name.erase(0, 1);
            cond.parameter = c_.FindParameter(name);
            if (cond.parameter < 0) Fail(at, "no parameter \"" + name + "\"");
            if (!isFlag(cond.parameter)) Fail(at, "\"" + name + "\" is not a Bool or Trigger; give a mode");
            cond.mode = negate ? AnimatorConditionMode::IfNot : AnimatorConditionMode::If;
            return cond;
        }
        if (!j.is_object() || !j.contains("parameter") || !j.contains("mode"))
            Fail(at, "a condition is \"Name\", \"!Name\" or {\"parameter\", \"mode\", \"threshold\"}");
        OnlyKeys(j, {"parameter", "mode", "threshold"}, at);
        // Any type passes at this point, since which types fit depends on the mode.
        cond.parameter = Parameter(j["parameter"], at + ".parameter", false);
        const std::string& mode = String(j["mode"], at + ".mode");
        T type = c_.parameters[cond.parameter].type;
        if (mode == "If" || mode == "IfNot") {
            cond.mode = mode == "If" ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
            if (!isFlag(cond.parameter)) Fail(at + ".mode", mode + " needs a Bool or Trigger parameter");
        } else if (mode == "Greater" || mode == "Less") {
            cond.mode = mode == "Greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
            if (type != T::Float && type != T::Int) Fail(at + ".mode", mode + " needs a Float or Int parameter");
        } else if (mode == "Equals" || mode == "NotEqual") {
            // Int only: a Float that moves by damping would seldom equal a given value exactly.
            cond.mode = mode == "Equals" ? AnimatorConditionMode::Equals : AnimatorConditionMode::NotEqual;
            if (type != T::Int) Fail(at + ".mode", mode + " needs an Int parameter");
        } else {
            Fail(at + ".mode", "unknown mode \"" + mode + "\" (one of: If, IfNot, Greater, Less, Equals, NotEqual)");
        }
        // The four comparing modes need a number to compare with. A threshold beside If or IfNot
        // is accepted but not read.
        if (cond.mode != AnimatorConditionMode::If && cond.mode != AnimatorConditionMode::IfNot) {
            if (!j.contains("threshold")) Fail(at, mode + " needs a \"threshold\"");
            cond.threshold = Number(j["threshold"], at + ".threshold");
        }
        return cond;
    }

    // States are read before the default state and the transitions, which name them. The layer
    // itself is a local until the end, while its states and transitions go straight into the
    // controller's shared lists.
    void ReadLayer(const nlohmann::json& l, int index) {
        std::string at = At("layers[" + std::to_string(index) + "]");
        if (!l.is_object()) Fail(at, "a layer is an object");
        OnlyKeys(l, {"name", "weight", "ikPass", "mask", "blending", "defaultState", "states", "transitions"}, at);
        AnimatorLayer layer;
        layer.name = l.contains("name") ? String(l["name"], at + ".name") : "Layer " + std::to_string(index);
        // Names made from the index take part too: an unnamed second layer is "Layer 1" and
        // clashes with a first layer given that name.
        for (const AnimatorLayer& other : c_.layers)
            if (other.name == layer.name) Fail(at + ".name", "two layers are named \"" + layer.name + "\"");
        at += " \"" + layer.name + "\"";
        // Layer 0 is the base and always weighs 1; a "weight" written for it is not read. Other
        // layers start at 0 when they give none.
        layer.defaultWeight = index == 0 ? 1.0f : (l.contains("weight") ? Number(l["weight"], at + ".weight") : 0.0f);
        // Left out, the IK pass is on for layer 0 and off for the rest.
        layer.ikPass = l.contains("ikPass") ? Boolean(l["ikPass"], at + ".ikPass") : index == 0;
        // Nothing is stored, as there is just the one mode; naming it is optional.
        if (l.contains("blending") && String(l["blending"], at + ".blending") != "override")
            Fail(at + ".blending", "only \"override\" blending is known");
        if (l.contains("mask")) {
            const auto& mask = l["mask"];
            if (!mask.is_array()) Fail(at + ".mask", "expected a list of bones, groups or {\"path\"}");
            // A given mask starts from no bones and adds those listed, so an empty list selects
            // none. Without the key the layer keeps its initial mask.
            layer.mask = 0;
            for (size_t i = 0; i < mask.size(); ++i) {
                std::string mat = at + ".mask[" + std::to_string(i) + "]";
                // Only an object with "path" as its single key counts as a path; any other object
                // goes on to the bone name check and fails there as not being a string.
                if (mask[i].is_object() && mask[i].contains("path") && mask[i].size() == 1) {
                    layer.masksPaths = true;
                    layer.pathMask.push_back(String(mask[i]["path"], mat + ".path"));
                    continue;
                }
                HumanBoneMask bits = HumanBoneMaskFromName(String(mask[i], mat));
                // No bits means the name is unknown.
                if (!bits) Fail(mat, "unknown bone or group \"" + mask[i].get<std::string>() + "\"");
                layer.mask |= bits;
            }
        }
        const int layerIndex = index;
        if (l.contains("states")) {
            const auto& states = l["states"];
            if (!states.is_array()) Fail(at + ".states", "expected a list");
            for (size_t i = 0; i < states.size(); ++i) {
                const auto& s = states[i];
                std::string sat = at + ".states[" + std::to_string(i) + "]";
                if (!s.is_object() || !s.contains("name")) Fail(sat, "a state needs a \"name\"");
                OnlyKeys(s, {"name", "tag", "clip", "blend", "speed", "speedParameter", "behaviours"}, sat);
                AnimatorState state;
                state.name = String(s["name"], sat + ".name");
                state.layer = layerIndex;
                sat += " \"" + state.name + "\"";
                // Names need to be unique within the layer only; another layer may have a state of
                // the same name.
                for (int other : layer.states)
                    if (c_.states[other].name == state.name) Fail(sat, "two states of the layer share this name");
                if (state.name == "Any") Fail(sat, "\"Any\" names every state in transitions");
                if (s.contains("tag")) state.tag = String(s["tag"], sat + ".tag");
                if (s.contains("speed")) state.speed = Number(s["speed"], sat + ".speed");
                if (s.contains("speedParameter")) {
                    // The lookup lets an Int through as well, so the next check narrows it to
                    // Float.
                    state.speedParameter = Parameter(s["speedParameter"], sat + ".speedParameter", true);
                    if (c_.parameters[state.speedParameter].type != AnimatorControllerParameterType::Float)
                        Fail(sat + ".speedParameter", "needs a Float parameter");
                }
                ReadMotion(s, state.motion, sat);
                if (s.contains("behaviours")) ReadBehaviours(s["behaviours"], state, sat + ".behaviours");
                // The list's size before the push is the index the state is about to get. If layer
                // 0 has three states, they are 0 to 2 and the first state of layer 1 is 3.
                layer.states.push_back(static_cast<int>(c_.states.size()));
                c_.states.push_back(std::move(state));
            }
        }
        // Falls back to the first state listed. A layer without states keeps a negative default
        // state, meaning none.
        if (l.contains("defaultState")) {
            const std::string& name = String(l["defaultState"], at + ".defaultState");
            for (int s : layer.states)
                if (c_.states[s].name == name) layer.defaultState = s;
            if (layer.defaultState < 0) Fail(at + ".defaultState", "no state \"" + name + "\"");
        } else if (!layer.states.empty()) {
            layer.defaultState = layer.states.front();
        }
        // Looks among this layer's states alone, so a transition cannot lead into another layer.
        // The lambda needs no return at its end because Fail throws.
        auto findState = [&](const std::string& name, const std::string& where) {
            for (int s : layer.states)
                if (c_.states[s].name == name) return s;
            Fail(where, "no state \"" + name + "\" in this layer");
        };
        if (l.contains("transitions")) {
            const auto& ts = l["transitions"];
            if (!ts.is_array()) Fail(at + ".transitions", "expected a list");
            for (size_t i = 0; i < ts.size(); ++i) {
                const auto& t = ts[i];
                std::string tat = at + ".transitions[" + std::to_string(i) + "]";
                if (!t.is_object() || !t.contains("from") || !t.contains("to"))
                    Fail(tat, "a transition needs \"from\" and \"to\"");
                OnlyKeys(t, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}, tat);
                AnimatorTransition tr;
                const std::string& from = String(t["from"], tat + ".from");
                // -1 stands for any state. "Any" works only here: as a target it is looked up like
                // a state name and fails, because no state may be called that.
                tr.from = from == "Any" ? -1 : findState(from, tat + ".from");
                tr.to = findState(String(t["to"], tat + ".to"), tat + ".to");
                if (t.contains("conditions")) {
                    const auto& cs = t["conditions"];
                    if (!cs.is_array()) Fail(tat + ".conditions", "expected a list");
                    for (size_t k = 0; k < cs.size(); ++k)
                        tr.conditions.push_back(ReadCondition(cs[k], tat + ".conditions[" + std::to_string(k) + "]"));
                }
                if (t.contains("exitTime")) {
                    tr.hasExitTime = true;
                    tr.exitTime = Number(t["exitTime"], tat + ".exitTime");
                    if (tr.exitTime < 0) Fail(tat + ".exitTime", "must not be negative");
                }
                // With neither an exit time nor a condition, nothing would hold the transition
                // back. An exit time alone is enough.
                if (!tr.hasExitTime && tr.conditions.empty())
                    Fail(tat, "a transition without an exit time needs a condition");
                if (t.contains("duration")) {
                    tr.duration = Number(t["duration"], tat + ".duration");
                    if (tr.duration < 0) Fail(tat + ".duration", "must not be negative");
                }
                if (t.contains("offset")) tr.offset = Number(t["offset"], tat + ".offset");
                if (t.contains("canTransitionToSelf"))
                    tr.canTransitionToSelf = Boolean(t["canTransitionToSelf"], tat + ".canTransitionToSelf");
                // Hides the layer's index of the same name: inside this loop it is the
                // transition's place in the controller's list, taken before the push.
                int index = static_cast<int>(c_.transitions.size());
                c_.transitions.push_back(std::move(tr));
                // `tr` has been moved from, so its start is read back from the list. Each
                // transition is filed under its layer or under the state it leaves, in the order
                // of the file.
                if (c_.transitions.back().from < 0)
                    layer.anyTransitions.push_back(index);
                else
                    c_.states[c_.transitions.back().from].transitions.push_back(index);
            }
        }
        c_.layers.push_back(std::move(layer));
    }

    // Gives each channel of the used clips a pose slot, so that `slots[k]` belongs to
    // `channels()[k]`. Human bones take the slot of their enum number, and object paths come after
    // them: the second distinct path gets kHumanBoneCount + 1. Clips that name the same path share
    // its slot, which lets them blend on one transform.
    void AssignSlots() {
        for (auto& use : c_.clips) {
            use.slots.clear();
            for (const AnimationClip::Channel& ch : use.clip->channels()) {
                // LastBone marks a channel that names its target by path instead of by bone.
                if (ch.bone != HumanBone::LastBone) {
                    use.slots.push_back(static_cast<int>(ch.bone));
                    continue;
                }
                auto it = std::find(c_.paths.begin(), c_.paths.end(), ch.path);
                if (it == c_.paths.end()) {
                    c_.paths.push_back(ch.path);
                    // The push may have moved the vector's storage, so the iterator must be taken
                    // anew before the distance is computed from it.
                    it = c_.paths.end() - 1;
                }
                use.slots.push_back(kHumanBoneCount + static_cast<int>(it - c_.paths.begin()));
            }
        }
    }

    World& world_;
    AnimatorController& c_;
    // Parse passes the controller's own library list here. It keeps alive the clips that the
    // used-clip entries point to.
    std::vector<std::shared_ptr<const AnimationClipLibrary>>& libs_;
};

// Controllers by content path, spelled exactly as requested: two spellings of one path are two
// entries.
struct ControllerLibrary {
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> byPath;
};

}  // namespace

// Linear and case-sensitive; -1 when there is none. The reader also uses it while the list is
// still growing.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the index in the controller's shared state list, not the position within the layer. A
// layer number out of range gives -1, and that includes a -1 meant as "whichever layer has it":
// the caller must go through the layers itself.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    for (int s : layers[layer].states)
        if (states[s].name == name) return s;
    return -1;
}

// Parses afresh on each call and does not touch the cache. `file` serves as the name in error
// messages, and relative to the cache it carries no weight.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(World& world, const std::string& text,
                                                                    const std::string& file) {
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    ControllerReader reader(world, *c, c->libraries_);
    reader.Read(SceneReader::Parse(text, file));
    return c;
}

// Callers asking for the same path get the same object, which is why it is handed out as const:
// what changes during play, such as parameter values and state times, is held by each Animator.
std::shared_ptr<const AnimatorController> LoadAnimatorController(World& world, const std::string& contentPath) {
    auto& lib = world.RunState<ControllerLibrary>();
    auto it = lib.byPath.find(contentPath);
    if (it != lib.byPath.end()) return it->second;
    // Stored only after parsing succeeds, so a file that fails leaves no entry and is read again
    // at the next request.
    auto c = AnimatorController::Parse(world, ReadContentFile(world.options().contentRoot, contentPath), contentPath);
    lib.byPath[contentPath] = c;
    return c;
}

}  // namespace engine
