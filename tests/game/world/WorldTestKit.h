#pragma once
// Shared pieces of the world tests: a player with an inventory, readable
// inventory contents and collider checks.

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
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

/// Whether `o` has a component of type T.
template <class T>
bool Has(const engine::SceneObject& o) {
    return o.GetComponent<T>() != nullptr;
}

/// Whether `o` has a collider that is switched on.
inline bool ColliderOn(const engine::SceneObject& o) {
    auto* c = o.GetComponent<engine::Collider>();
    return c && c->enabled();
}

class WorldTest : public ::testing::Test {
protected:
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
inline std::ostream& operator<<(std::ostream& os, Inventar::GOTypes t) {
    return os << Inventar::GOTypesName(t);
}
}  // namespace game
