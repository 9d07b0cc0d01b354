#pragma once
// AnimationSystem: evaluates every enabled animator on an active object,
// AnimatePhysics ones in each physics step (by the fixed step) and Normal
// ones once a frame (by the frame time), then steps enabled cloths once a
// frame. An animator's update mode is read at each call, so it may change at
// any time.

#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine {

class Animator;
class Cloth;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world) : WorldSystem(world) {}

    void AnimatePhysics() override;
    void AnimateFrame() override;
    void OnSceneUnloaded() override;

    size_t animatorCount() const { return animators_.size() - animatorHoles_; }

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Cloth& c);
    void Remove(Cloth& c);

private:
    void Evaluate(bool physics, float dt);
    std::vector<Animator*> animators_;
    size_t animatorHoles_ = 0;
    std::vector<Cloth*> cloths_;
    size_t clothHoles_ = 0;
    int walking_ = 0;
};

}  // namespace engine
