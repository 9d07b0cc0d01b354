/*
 * Passes a behaviour's scheduled calls and sequences on to its World, with the behaviour itself as
 * the key, and manages the enabled flag.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already changed when the world hears of it. Outside a live scene only the flag
    // changes.
    if (owner_ && owner_->scene().live()) world().BehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Behaviour::ScheduleCall(const MethodKey& key, float delay, float interval) {
    world().ScheduleCall(*this, key, delay, interval);
}
void Behaviour::CancelScheduled(const MethodKey& key) {
    world().CancelCalls(*this, &key);
}
bool Behaviour::IsScheduled(const MethodKey& key) const {
    return owner_ && world().IsCallScheduled(*this, key);
}
void Behaviour::CancelAllCalls() {
    // A null key stands for every call of this behaviour.
    world().CancelCalls(*this, nullptr);
}

SequenceId Behaviour::StartSequence(Sequence sequence) {
    return world().StartSequence(*this, std::move(sequence));
}
void Behaviour::StopSequence(SequenceId id) {
    // StopSequences takes 0 to mean all, and StartSequence returns 0 when nothing started, so
    // passing that on would stop unrelated sequences.
    if (id != 0) world().StopSequences(*this, id);
}
void Behaviour::StopAllSequences() {
    world().StopSequences(*this, 0);
}

}  // namespace engine
