#pragma once
// A flat walkable floor, a player stand-in with a body and the life a
// creature's blow looks for, and creatures copied from the real templates.

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "game/creatures/AIChar.h"
#include "game/creatures/CharLife.h"
#include "game/creatures/RagdollHelper.h"
#include "game/creatures/ThirdPersonCharacterForKovra.h"
#include "tests/support/TestWorld.h"

namespace creature_test {

inline std::string FloorAndPlayer(const std::string& more = "") {
    return R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "NavMeshWalkable"}]},
      {"name": "Player", "tag": "Player", "position": [0, 0, 8], "components": [
        {"type": "RigidBody", "isKinematic": true},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
        {"type": "HumSimpleLife", "lifes": 5}]})" +
           more + "]}";
}

struct CreatureWorld : testing_support::TestWorld {
    explicit CreatureWorld(const std::string& scene = FloorAndPlayer()) { Load(scene); }

    engine::SceneObject& Spawn(const engine::Vec3& at, const char* file = "templates/creatures/Zombie.json",
                               float yaw = 0) {
        engine::SceneObject& copy =
            world.Instantiate(world.Template(file), at, engine::math::Euler(0, yaw, 0));
        return copy;
    }
    /// A creature without its brain: nothing asks it to move, so nothing
    /// stands it up.
    engine::SceneObject& SpawnBody(const engine::Vec3& at) {
        engine::SceneObject& copy = Spawn(at);
        world.Destroy(*copy.GetComponent<game::AIChar>());
        return copy;
    }
    engine::SceneObject& player() { return *Find("/Player"); }
};

template <class T>
T& Part(engine::SceneObject& o) {
    return *o.GetComponent<T>();
}

}  // namespace creature_test
