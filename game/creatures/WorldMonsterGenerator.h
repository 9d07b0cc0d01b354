#pragma once
// WorldMonsterGenerator: keeps a few ordinary creatures around the player.
// Every four seconds of physics time it spawns the zombie template at the
// baked spawn points that lie at a middle distance from the player, near
// the camera's height and out of the camera's sight, and it removes one
// creature left far behind.
//
// Its child objects are spawn markers: each is baked at start into the
// ground point under it and destroyed.
//
// Scene data: {"type": "WorldMonsterGenerator", "maxCount": 4, "delay": 60}

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace engine {
template <class T>
class Fields;
}  // namespace engine

namespace game {

class WorldMonsterGenerator : public engine::Behaviour {
public:
    float distSpawn = 20;
    float distClean = 30;
    float maxCount = 4;
    float delay = 60;
    std::vector<engine::Vec3> spawnPoints;
    engine::Ref<engine::SceneObject> playerObjevt;
    std::vector<engine::Ref<engine::Transform>> aciveMonsters;
    engine::Ref<engine::Transform> cmMain;
    float interval = 4;
    float timeStamp = 0;

    static void Describe(engine::Fields<WorldMonsterGenerator>& f);
    void OnStart() override;
    void OnEnable() override;
    void OnPhysicsStep() override;

    void Spawn();
    void Clean();

    static constexpr float kMarkerGroundProbe = 10;  ///< metres below a marker
    static constexpr float kHeightBand = 5;          ///< metres from the camera's height

private:
    bool HiddenFromCamera(const engine::Vec3& p);
    engine::RaycastHit hit_;
};

}  // namespace game
