/*
 * Fills the creature list near the player and thins it far away. A physics timer paces the work:
 * each tick spawns, then cleans, then looks for a missing player or camera, so references found on
 * one tick are first used on the next. Spawn tests the baked points by distance, height and sight
 * and adds to aciveMonsters, which Clean shrinks.
 */
#include "game/creatures/WorldMonsterGenerator.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

REGISTER_COMPONENT(WorldMonsterGenerator);

using engine::Vec3;

namespace {
const Vec3 kAimAboveGround{0, 1.5f, 0};
constexpr float kRayStartAhead = 2;  ///< metres in front of the camera
constexpr float kSideOffset = 0.01f;
}  // namespace

void WorldMonsterGenerator::Describe(engine::Fields<WorldMonsterGenerator>& f) {
    f.Field("maxCount", &WorldMonsterGenerator::maxCount);
    f.Field("delay", &WorldMonsterGenerator::delay);
}

void WorldMonsterGenerator::OnStart() {
    std::vector<engine::Transform*> markers;
    for (engine::Transform* t : sceneObject().GetComponentsInChildren<engine::Transform>())
        if (t != &transform()) markers.push_back(t);
    spawnPoints.clear();
    spawnPoints.reserve(markers.size());
    for (engine::Transform* m : markers) {
        const Vec3 at = m->position();
        const bool ground = engine::Physics::Raycast(at, Vec3(0, -1, 0), hit_, kMarkerGroundProbe);
        // With no ground within reach the marker's own position is used.
        spawnPoints.push_back(ground ? hit_.point : at);
        engine::Destroy(m->sceneObject());
    }
}

// Each enabling restarts the initial wait.
void WorldMonsterGenerator::OnEnable() { timeStamp = engine::Time::PhysicsTime() + delay; }

void WorldMonsterGenerator::OnPhysicsStep() {
    const float now = engine::Time::PhysicsTime();
    if (now < timeStamp) return;
    timeStamp = now + interval;
    if (playerObjevt && cmMain) {
        Spawn();
        Clean();
    }
    engine::Scene& scene = sceneObject().scene();
    if (!playerObjevt) playerObjevt = scene.FindWithTag("Player");
    if (!cmMain)
        if (engine::Camera* camera = scene.MainCamera()) cmMain = &camera->transform();
}

bool WorldMonsterGenerator::HiddenFromCamera(const Vec3& p) {
    const engine::Transform& cam = *cmMain;
    if (cam.InverseTransformPoint(p).z < 0) return true;
    const Vec3 origin = cam.position() + cam.forward() * kRayStartAhead;
    const float reach = glm::length(p - cam.position());
    const Vec3 main = engine::math::Normalized(p + kAimAboveGround - cam.position());
    const Vec3 side = cam.right() * kSideOffset;
    for (const Vec3& dir : {main, main + side, main - side})
        if (!engine::Physics::Raycast(origin, dir, hit_, reach)) return false;
    return true;
}

void WorldMonsterGenerator::Spawn() {
    if (maxCount <= static_cast<float>(aciveMonsters.size()) || spawnPoints.empty()) return;
    const engine::Ref<engine::SceneObject>& zombie = GameContentAsset::Instance().monsterZombie;
    const Vec3 player = playerObjevt->transform().position();
    for (const Vec3& p : spawnPoints) {
        if (static_cast<float>(aciveMonsters.size()) >= maxCount) break;
        const float d = glm::length(p - player);
        // With distSpawn 20 the point must lie between about 6.7 and 20 metres from the player.
        if (!(d < distSpawn && d > distSpawn / 3)) continue;
        if (std::abs(p.y - cmMain->position().y) >= kHeightBand) continue;
        if (!HiddenFromCamera(p)) continue;
        if (!zombie) return;
        const engine::Quat turn = engine::math::AngleAxis(360 * engine::Random::Value(), engine::math::kUp);
        aciveMonsters.emplace_back(&engine::Instantiate(*zombie, p, turn).transform());
    }
}

// Takes at most one step a call. A far creature is only destroyed here; its emptied entry still
// counts against maxCount until a later call erases it. With a 4 s interval, one destroyed at 0 s
// is erased at 4 s at the earliest, and its place can be filled at 8 s.
void WorldMonsterGenerator::Clean() {
    if (!playerObjevt) return;
    const Vec3 player = playerObjevt->transform().position();
    for (size_t i = 0; i < aciveMonsters.size(); ++i) {
        engine::Transform* creature = aciveMonsters[i].get();
        if (!creature) {
            aciveMonsters.erase(aciveMonsters.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        if (glm::length(creature->position() - player) > distClean) {
            engine::Destroy(creature->sceneObject());
            return;
        }
    }
}

}  // namespace game
