/*
 * Keeps the list of state behaviour types by name, filled by the registration macro and searched
 * by Find, which describes a type's fields on first lookup.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include <stdexcept>

namespace engine {

const StateBehaviourType::FieldInfo* StateBehaviourType::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    // Registrars run during static initialisation, in no fixed order across source files, so the
    // registry is created on first use.
    static StateBehaviourRegistry registry;
    return registry;
}

void StateBehaviourRegistry::Add(std::unique_ptr<StateBehaviourType> type, void (*describe)(StateBehaviourType&)) {
    for (const auto& e : entries_)
        if (e.type->name == type->name)
            throw std::logic_error("state behaviour registered twice: " + type->name);
    entries_.push_back(Entry{std::move(type), describe});
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.type->name != name) continue;
        // Runs once per type; later lookups reuse the field list, which describing again would
        // fill with duplicates.
        if (!e.described) {
            e.described = true;
            e.describe(*e.type);
        }
        return e.type.get();
    }
    return nullptr;
}

}  // namespace engine
