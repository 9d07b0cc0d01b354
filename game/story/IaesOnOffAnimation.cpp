#include "game/story/IaesOnOffAnimation.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace game {

namespace {
// The next lid change after the eyes open, and the next lip or brow movement.
float NextBlink(float now) { return now + 1 + 3 * engine::Random::Value(); }
float NextGesture(float now) { return now + 3 + 5 * engine::Random::Value(); }
}  // namespace

void IaesOnOffAnimation::Describe(engine::Fields<IaesOnOffAnimation>&) {}

void IaesOnOffAnimation::OnStart() {
    _skin = GetComponent<engine::SkinnedMeshRenderer>();
    const float now = engine::Time::Now();
    _nextTimeIes = NextBlink(now);
    _nextTimeLips = NextGesture(now);
    _nextTimeBrows = NextGesture(now);
}

void IaesOnOffAnimation::OnFrame() {
    const float now = engine::Time::Now();
    if (now > _nextTimeIes) Blink(now);
    if (now > _nextTimeLips) {
        StartSequence(LipsOpenAndClose());
        _nextTimeLips = NextGesture(now);
    }
    if (now > _nextTimeBrows) {
        StartSequence(BrowsOpenAndClose());
        _nextTimeBrows = NextGesture(now);
    }
}

void IaesOnOffAnimation::Blink(float now) {
    // Whatever shut the eyes, the due time opens them.
    const bool closed = _skin && _skin->GetBlendShapeWeight(kLidLeft) != 0;
    if (closed) {
        SetPair(kLidLeft, kLidRight, 0);
        _nextTimeIes = NextBlink(now);
    } else {
        SetPair(kLidLeft, kLidRight, 100);
        _nextTimeIes = now + kBlinkLength;
    }
}

void IaesOnOffAnimation::SetPair(int a, int b, float weight) {
    if (!_skin) return;
    // A face without one of the shapes ignores that index; the other still moves.
    _skin->SetBlendShapeWeight(a, weight);
    _skin->SetBlendShapeWeight(b, weight);
}

engine::Sequence IaesOnOffAnimation::LipsOpenAndClose() { return RiseAndFall(kLipUpper, kLipLower, 4, 25); }

engine::Sequence IaesOnOffAnimation::BrowsOpenAndClose() { return RiseAndFall(kBrowLeft, kBrowRight, 2, 100); }

engine::Sequence IaesOnOffAnimation::RiseAndFall(int a, int b, float rate, float peak) {
    // The level is counted in whole steps: summing the step in floats drifts,
    // and the fall would take one step more than the rise.
    const float step = rate * engine::Time::FixedDelta();
    int steps = 0;
    float lerpVol = 0;
    while (lerpVol < 1) {
        lerpVol = static_cast<float>(++steps) * step;
        SetPair(a, b, lerpVol * peak);
        co_await engine::NextPhysicsStep();
    }
    while (lerpVol > 0) {
        lerpVol = static_cast<float>(--steps) * step;
        SetPair(a, b, lerpVol * peak);
        co_await engine::NextPhysicsStep();
    }
    SetPair(a, b, 0);
}

REGISTER_COMPONENT(IaesOnOffAnimation);

}  // namespace game
