/*
 * Holds the registered component types and finds them by data name or by class. Add stores a type
 * with its describe function but does not run it; Find and TypeOf do so through Described, which
 * fills in the fields and methods once.
 */
#include "engine/data/Registry.h"

#include <stdexcept>

namespace engine {

const ComponentType::FieldInfo* ComponentType::FindField(std::string_view n) const {
    // The first match wins, so of two fields with one name the one described earlier is used.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const ComponentType::MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::Get() {
    // Built on the first call, so registrars in static initialisers can use it in whatever order
    // they run.
    static Registry registry;
    return registry;
}

void Registry::Add(std::unique_ptr<ComponentType> type, void (*describe)(ComponentType&)) {
    for (auto& e : entries_)
        if (e.type->name == type->name)
            throw std::logic_error("component type registered twice: " + type->name);
    entries_.push_back(Entry{std::move(type), describe});
}

const ComponentType& Registry::Described(const Entry& e) const {
    // Descriptions are read on first use: registration runs in static
    // initialisers, where other types may not be registered yet.
    if (!e.described) {
        // Set before the call, so a description that looks up its own type does not start itself
        // again.
        e.described = true;
        e.describe(*e.type);
    }
    return *e.type;
}

const ComponentType* Registry::Find(std::string_view name) const {
    for (auto& e : entries_)
        if (e.type->name == name) return &Described(e);
    return nullptr;
}

const ComponentType* Registry::TypeOf(const Component& c) const {
    for (auto& e : entries_)
        if (e.type->cls == &c.componentClass()) return &Described(e);
    return nullptr;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.type->name);
    return out;
}

}  // namespace engine
