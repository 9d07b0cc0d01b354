#include "game/player/HumSimpleLife.h"

#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"

namespace game {

REGISTER_COMPONENT(HumSimpleLife);

namespace {

// The player's other parts are looked up by their registered names, so the
// life works on any player, whichever of them it carries.
engine::Behaviour* PlayerPart(engine::SceneObject& o, std::string_view typeName) {
    const engine::ComponentType* type = engine::Registry::Get().Find(typeName);
    if (!type) return nullptr;
    for (const auto& c : o.components())
        if (type->isInstance(*c)) return dynamic_cast<engine::Behaviour*>(c.get());
    return nullptr;
}

void DestroyPart(engine::SceneObject& o, std::string_view typeName) {
    if (engine::Behaviour* part = PlayerPart(o, typeName)) engine::Destroy(*part);
}

}  // namespace

void HumSimpleLife::Describe(engine::Fields<HumSimpleLife>& f) {
    f.Field("lifes", &HumSimpleLife::lifes);
    f.Field("maxLife", &HumSimpleLife::maxLife);
}

void HumSimpleLife::OnStart() {
    maxLife = lifes;
    _antr = GetComponent<engine::Animator>();
}

void HumSimpleLife::AddDamage(float v) {
    if (dead_) return;
    lifes -= v;
    if (lifes <= 0) Die();
    if (v > 0 && _antr) _antr->SetTrigger("Hit");
}

void HumSimpleLife::Die() {
    dead_ = true;
    if (_antr) _antr->SetBool("Death", true);
    engine::SceneObject& o = sceneObject();
    DestroyPart(o, "HumWeaponContr");
    DestroyPart(o, "HumUserController");
    DestroyPart(o, "HumPhysic");
    if (auto* capsule = GetComponent<engine::Collider>()) engine::Destroy(*capsule);
    if (engine::Behaviour* feet = PlayerPart(o, "FootIKPosition")) feet->SetEnabled(false);
    engine::Destroy(*this);
}

}  // namespace game
