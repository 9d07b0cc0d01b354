#pragma once
// AIChar: the brain of a creature. It hunts the player: a navigation path
// toward the player is refreshed every half second and the creature steers
// toward its next corner every frame; once a second (its decision tick) it
// finds the player again and swings at it when closer than 0.9 metres. It
// only ever asks the locomotion to move; asking is also what stands a
// knocked-down creature up again.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"

namespace engine {
template <class T>
class Fields;
}  // namespace engine

namespace game {

class ThirdPersonCharacterForKovra;

class AIChar : public engine::Behaviour {
public:
    float interval = 1;
    float t1 = 0;
    float speed = 0.3f;
    engine::Vec3 target_pos{0};
    float new_target_dist = 25;
    engine::Ref<engine::Transform> target_for_attake;
    engine::Vec3 _navTargetPos{0};

    static void Describe(engine::Fields<AIChar>& f);
    void OnStart() override;
    void OnFrame() override;

    ThirdPersonCharacterForKovra* character() const;
    bool Fighting_mode_ai() const { return fighting_mode_ai; }

    void RecalcMoveDirection();
    void FigthingOn();
    void SetTarget(const engine::Transform& t);
    void SetTarget(const engine::Vec3& t);

    static constexpr float kPathInterval = 0.5f;   ///< seconds between path steps
    static constexpr float kAttackReach = 0.9f;    ///< metres to the player
    static constexpr float kCornerPassed = 0.15f;  ///< metres: a nearer first corner is skipped

private:
    void SetCharacter(ThirdPersonCharacterForKovra* c);
    void DecisionTick();

    engine::Ref<ThirdPersonCharacterForKovra> character_;
    bool fighting_mode_ai = true;
    engine::NavMeshPath path_;
};

}  // namespace game
