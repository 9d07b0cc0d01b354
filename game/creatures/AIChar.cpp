/*
 * Steers a creature toward the object tagged Player and decides when it swings. DecisionTick picks
 * the target, the repeating RecalcMoveDirection reduces the path to one point in _navTargetPos,
 * and OnFrame hands the character a flat direction to that point. A zero _navTargetPos means no
 * destination, so Move gets a zero direction until both a decision and a path step have run.
 */
#include "game/creatures/AIChar.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/ThirdPersonCharacterForKovra.h"

namespace game {

REGISTER_COMPONENT(AIChar);

using engine::Vec3;

namespace {
constexpr int kFirstAreaOnly = 1;
constexpr float kNearlyThereSq = 0.5f;  ///< squared flat metres
}  // namespace

void AIChar::Describe(engine::Fields<AIChar>& f) {
    f.Method("RecalcMoveDirection", &AIChar::RecalcMoveDirection);
    f.Method("FigthingOn", &AIChar::FigthingOn);
}

ThirdPersonCharacterForKovra* AIChar::character() const { return character_.get(); }
void AIChar::SetCharacter(ThirdPersonCharacterForKovra* c) { character_ = c; }

void AIChar::OnStart() {
    speed = 1;
    SetCharacter(GetComponent<ThirdPersonCharacterForKovra>());
    target_pos = Vec3(0);
    // A random head start spreads the decisions of creatures that start together.
    t1 = interval * engine::Random::Value();
    CallRepeating(&AIChar::RecalcMoveDirection, engine::Random::Value(), kPathInterval);
}

void AIChar::RecalcMoveDirection() {
    _navTargetPos = Vec3(0);
    if (!target_for_attake) return;
    const Vec3 from = transform().position();
    const Vec3 to = target_for_attake->position();
    if (!engine::NavMesh::CalculatePath(from, to, kFirstAreaOnly, path_) || path_.corners.empty()) {
        _navTargetPos = to;
        return;
    }
    Vec3 corner = path_.corners[0];
    // Once the first corner is within 0.15 m, the second one leads; a path with a single corner
    // keeps it.
    if (glm::length(corner - from) < kCornerPassed && path_.corners.size() > 1) corner = path_.corners[1];
    _navTargetPos = corner;
}

void AIChar::OnFrame() {
    target_pos = _navTargetPos;
    // Dropping the target leaves _navTargetPos as it was until the next path step clears it.
    if (target_for_attake && !target_for_attake->sceneObject().GetComponent<engine::RigidBody>())
        target_for_attake = nullptr;
    if (character_) {
        Vec3 d(0);
        if (!engine::math::Equal(target_pos, Vec3(0))) {
            d = target_pos - transform().position();
            d.y = 0;
            // Within about 0.71 m (0.5 squared) the creature keeps going the way it faces, so
            // Normalized never gets a near-zero vector.
            if (glm::dot(d, d) < kNearlyThereSq) d = transform().forward();
            d = engine::math::Normalized(d) * speed;
        }
        character_->Move(d, false, false);
    }
    t1 += engine::Time::Delta();
    if (t1 < interval) return;
    t1 = 0;
    DecisionTick();
}

void AIChar::DecisionTick() {
    engine::SceneObject* player = sceneObject().scene().FindWithTag("Player");
    target_for_attake = player ? &player->transform() : nullptr;
    if (!character_ || !player) return;
    const float distance = glm::length(player->transform().position() - transform().position());
    // Height counts in this distance, unlike in the steering.
    character_->Attake(distance < kAttackReach ? 1 : 0);
}

void AIChar::FigthingOn() {
    fighting_mode_ai = true;
    t1 = interval * engine::Random::Value();
    speed = 1;
}

void AIChar::SetTarget(const engine::Transform& t) { target_pos = t.position(); }
void AIChar::SetTarget(const engine::Vec3& t) { target_pos = t; }

}  // namespace game
