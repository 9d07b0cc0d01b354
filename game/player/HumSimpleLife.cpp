#include "game/player/HumSimpleLife.h"

#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/HumPhysic.h"
#include "game/player/HumUserController.h"
#include "game/player/HumWeaponContr.h"

namespace game {

REGISTER_COMPONENT(HumSimpleLife);

namespace {

// Foot grounding is looked up by its registered name: the life works on a
// player that carries it and on one that does not.
engine::Behaviour* FootGrounding(engine::SceneObject& o) {
    const engine::ComponentType* type = engine::Registry::Get().Find("FootIKPosition");
    if (!type) return nullptr;
    for (const auto& c : o.components())
        if (type->isInstance(*c)) return dynamic_cast<engine::Behaviour*>(c.get());
    return nullptr;
}

template <class T>
void DestroyPart(engine::SceneObject& o) {
    // A missing part is skipped, so death also works on a partly assembled player.
    if (T* part = o.GetComponent<T>()) engine::Destroy(*part);
}

}  // namespace

void HumSimpleLife::Describe(engine::Fields<HumSimpleLife>& f) {
    f.Field("lifes", &HumSimpleLife::lifes);
    f.Field("maxLife", &HumSimpleLife::maxLife);
}

void HumSimpleLife::OnStart() {
    // The starting lifes set the maximum, replacing a maxLife loaded from scene data.
    maxLife = lifes;
    _antr = GetComponent<engine::Animator>();
}

void HumSimpleLife::AddDamage(float v) {
    if (dead_) return;
    lifes -= v;
    if (lifes <= 0) Die();
    // The fatal blow also triggers the hit reaction: with 1 life left, a blow of 2 gives -1, runs
    // Die, then sets Hit.
    if (v > 0 && _antr) _antr->SetTrigger("Hit");
}

void HumSimpleLife::Die() {
    dead_ = true;
    if (_antr) _antr->SetBool("Death", true);
    engine::SceneObject& o = sceneObject();
    DestroyPart<HumWeaponContr>(o);
    DestroyPart<HumUserController>(o);
    DestroyPart<HumPhysic>(o);
    if (auto* capsule = GetComponent<engine::Collider>()) engine::Destroy(*capsule);
    // With its own gravity and its capsule gone the body would coast on the
    // last blow's shove for ever, through walls and off the level: it stays
    // where it fell.
    if (auto* body = GetComponent<engine::RigidBody>()) {
        body->SetVelocity(engine::Vec3(0));
        body->SetIsKinematic(true);
    }
    if (engine::Behaviour* feet = FootGrounding(o)) feet->SetEnabled(false);
    engine::Destroy(*this);
}

}  // namespace game
