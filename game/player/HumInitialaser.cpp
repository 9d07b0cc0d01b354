/*
 * Builds the player from its parts in one OnStart call, aligns the camera, then destroys only this
 * component, leaving the object and the added parts in place.
 */
#include "game/player/HumInitialaser.h"

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/player/FootIKPosition.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumPhysic.h"
#include "game/player/HumSimpleLife.h"
#include "game/player/HumUserController.h"
#include "game/player/HumWeaponContr.h"

namespace game {

void HumInitialaser::OnStart() {
    AddComponents();
    AimCameraRig();
    engine::Destroy(*this);
}

void HumInitialaser::AddComponents() {
    engine::SceneObject& self = sceneObject();
    // Later parts look up the earlier ones as they are added.
    self.AddComponent<HumPhysic>();
    // Must follow HumPhysic, which it looks up once in OnLoad; without it, foot grounding would
    // use a fixed down direction and a zero fade step.
    self.AddComponent<FootIKPosition>();
    self.AddComponent<HumAimatorController>();
    self.AddComponent<HumWeaponContr>();
    self.AddComponent<HumUserController>();
    self.AddComponent<HumSimpleLife>();
}

void HumInitialaser::AimCameraRig() {
    engine::Camera* cam = sceneObject().scene().MainCamera();
    if (!cam) return;
    // Turns the topmost transform, so the camera keeps its own pose within the rig.
    cam->transform().root().SetForward(transform().forward());
}

REGISTER_COMPONENT(HumInitialaser);

}  // namespace game
