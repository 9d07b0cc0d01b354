#pragma once
// Shared pieces of the world tests: a player with an inventory, readable
// inventory contents, and stand-ins for the engine parts this area reaches
// only by registered type name (colliders, mesh parts).

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

namespace worldtest {

using GOTypes = game::Inventar::GOTypes;
using Contents = std::vector<std::pair<GOTypes, int>>;

/// The inventory's entries in enumeration order.
inline Contents ContentsOf(const game::Inventar& inventar) {
    Contents out;
    for (auto [kind, count] : inventar.allObjects()) out.emplace_back(kind, count);
    return out;
}

inline void Fill(game::Inventar& inventar, const Contents& items) {
    for (auto& [kind, count] : items) inventar.AddObjects(kind, count);
}

/// Stand-ins for engine components this area reaches only by registered type
/// name. Each is registered under the engine's name when the real type is not
/// linked into the test program; with the real type linked, that one is used.
template <int N>
class StandIn : public engine::Behaviour {};

template <class T>
const engine::ComponentType& EnsureType(const char* name) {
    if (const engine::ComponentType* t = engine::Registry::Get().Find(name)) return *t;
    auto type = std::make_unique<engine::ComponentType>();
    type->name = name;
    type->cls = &engine::ClassOf<T>();
    type->make = [] { return std::unique_ptr<engine::Component>(new T()); };
    type->isInstance = [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    engine::Registry::Get().Add(std::move(type), [](engine::ComponentType&) {});
    return *engine::Registry::Get().Find(name);
}

inline void EnsureStandIns() {
    EnsureType<StandIn<0>>("BoxCollider");
    EnsureType<StandIn<1>>("MeshRenderer");
    EnsureType<StandIn<2>>("MeshCollider");
    EnsureType<StandIn<3>>("MeshFilter");
}

/// Adds a component of the registered type `name` to `o`.
inline engine::Component& AddNamed(engine::SceneObject& o, const char* name) {
    const engine::ComponentType* type = engine::Registry::Get().Find(name);
    return o.AddComponent(type->make(), *type->cls);
}

/// Whether `o` has a component of the registered type `name`.
inline bool HasNamed(const engine::SceneObject& o, const char* name) {
    const engine::ComponentType* type = engine::Registry::Get().Find(name);
    for (auto& c : o.components())
        if (type->isInstance(*c)) return true;
    return false;
}

class WorldTest : public ::testing::Test {
protected:
    WorldTest() { EnsureStandIns(); }

    testing_support::TestWorld w;

    engine::World& world() { return w.world; }
    engine::SceneObject& MakePlayer() {
        engine::SceneObject& p = world().CreateObject("Player");
        p.SetTag("Player");
        p.AddComponent<game::Inventar>()._uniqID = 100;
        return p;
    }
    game::Inventar& PlayerInventar(engine::SceneObject& player) {
        return *player.GetComponent<game::Inventar>();
    }
};

}  // namespace worldtest

namespace game {
inline std::ostream& operator<<(std::ostream& os, Inventar::GOTypes t) { return os << Inventar::GOTypesName(t); }
}  // namespace game
