#pragma once
// A test scene with the assembled player: our procedural humanoid from the
// player template, the camera rig, and whatever ground a test lays out.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumPhysic.h"
#include "game/player/HumUserController.h"
#include "game/player/HumWeaponContr.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

namespace player_test {

/// A static box: name, centre, size.
inline std::string Box(const std::string& name, engine::Vec3 centre, engine::Vec3 size) {
    auto v = [](engine::Vec3 p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    };
    return R"({"name": ")" + name + R"(", "position": )" + v(centre) + R"(, "scale": )" + v(size) +
           R"(, "components": [{"type": "BoxCollider"}]})";
}

/// A floor 40 m square whose top is at y = 0.
inline std::string Floor() {
    return Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
}

struct PlayerScene {
    testing_support::TestWorld w;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* rig = nullptr;

    /// `ground`: objects listed before the player; `after`: objects after it.
    explicit PlayerScene(const std::string& ground = Floor(), engine::Vec3 at = {0, 0, 0},
                         const std::string& after = "") {
        std::string objects = "[";
        if (!ground.empty()) objects += ground + ",";
        objects += R"({"template": "templates/Player.json", "position": [)" + std::to_string(at.x) + "," +
                   std::to_string(at.y) + "," + std::to_string(at.z) + "]},";
        objects += R"({"template": "templates/CameraRig.json"})";
        if (!after.empty()) objects += "," + after;
        objects += "]";
        w.Objects(objects);
        player = w->scene().FindWithTag("Player");
        rig = w.Find("CameraRig");
    }

    /// Steps frames of the fixed step (one physics step each).
    void Frames(int n) { w.Frames(n); }
    /// Lets the assembly run and the character settle on its feet.
    void Settle(int frames = 10) { w.Frames(frames); }

    engine::SceneObject* Find(const std::string& path) { return w.Find(path); }
    engine::Transform& t() { return player->transform(); }
    engine::Vec3 pos() { return t().position(); }
    game::HumAimatorController& hac() { return *player->GetComponent<game::HumAimatorController>(); }
    game::HumPhysic& physic() { return *player->GetComponent<game::HumPhysic>(); }
    game::HumWeaponContr& weapons() { return *player->GetComponent<game::HumWeaponContr>(); }
    game::HumUserController* user() { return player->GetComponent<game::HumUserController>(); }
    engine::Animator& animator() { return *player->GetComponent<engine::Animator>(); }
    game::Inventar& inventar() { return *player->GetComponent<game::Inventar>(); }
    engine::VirtualInput& input() { return w.input(); }
};

}  // namespace player_test
