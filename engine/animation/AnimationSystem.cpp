/*
 * Keeps lists of registered animators and cloths and steps them from the world's physics and frame
 * calls. Each item stores its own list index, so adding it twice changes nothing and removing it
 * needs no search. Hooks may add or remove items while a list is being walked: a removal then
 * leaves a null hole, an addition waits beyond the walk's end, and the holes are closed once
 * walking_ is back at zero.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Cloth.h"
#include "engine/core/World.h"

namespace engine {

REGISTER_WORLD_SYSTEM(AnimationSystem, 0);

namespace {

template <class T>
void AddTo(std::vector<T*>& list, T& item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// Erasing would shift later items under a running walk and make their stored slots wrong, so the
// entry is only nulled and counted for Compact.
template <class T>
void RemoveFrom(std::vector<T*>& list, int& slot, size_t& holes) {
    if (slot < 0) return;
    list[slot] = nullptr;
    slot = -1;
    ++holes;
}

// Keeps the order and rewrites the slots: [A, null, C] becomes [A, C], and C's slot goes from 2 to
// 1.
template <class T, class SlotOf>
void Compact(std::vector<T*>& list, size_t& holes, SlotOf slotOf) {
    if (holes == 0) return;
    size_t out = 0;
    for (T* item : list) {
        if (!item) continue;
        slotOf(*item) = static_cast<int>(out);
        list[out++] = item;
    }
    list.resize(out);
    holes = 0;
}

}  // namespace

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a, a.systemSlot_); }
void AnimationSystem::Remove(Animator& a) {
    RemoveFrom(animators_, a.systemSlot_, animatorHoles_);
    if (walking_ == 0) Compact(animators_, animatorHoles_, [](Animator& a) -> int& { return a.systemSlot_; });
}
void AnimationSystem::Add(Cloth& c) { AddTo(cloths_, c, c.systemSlot_); }
void AnimationSystem::Remove(Cloth& c) {
    RemoveFrom(cloths_, c.systemSlot_, clothHoles_);
    if (walking_ == 0) Compact(cloths_, clothHoles_, [](Cloth& c) -> int& { return c.systemSlot_; });
}

// An item that kept its slot would be ignored by a later Add, and its Remove would index into the
// emptied list.
void AnimationSystem::OnSceneUnloaded() {
    for (Animator* a : animators_)
        if (a) a->systemSlot_ = -1;
    for (Cloth* c : cloths_)
        if (c) c->systemSlot_ = -1;
    animators_.clear();
    cloths_.clear();
    animatorHoles_ = clothHoles_ = 0;
}

void AnimationSystem::Evaluate(bool physics, float dt) {
    ++walking_;
    // Animators enabled during the walk join the next one.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->isActiveAndEnabled()) continue;
        if ((a->updateMode == AnimatorUpdateMode::AnimatePhysics) != physics) continue;
        a->Update(dt);
    }
    --walking_;
    if (walking_ == 0) Compact(animators_, animatorHoles_, [](Animator& a) -> int& { return a.systemSlot_; });
}

void AnimationSystem::AnimatePhysics() { Evaluate(true, world().time().fixedDelta); }

void AnimationSystem::AnimateFrame() {
    Evaluate(false, world().time().frameDelta);
    ++walking_;
    const size_t n = cloths_.size();
    const float dt = world().time().frameDelta;
    for (size_t i = 0; i < n; ++i) {
        Cloth* c = cloths_[i];
        if (c && c->isActiveAndEnabled()) c->Simulate(dt);
    }
    --walking_;
    if (walking_ == 0) Compact(cloths_, clothHoles_, [](Cloth& c) -> int& { return c.systemSlot_; });
}

}  // namespace engine
