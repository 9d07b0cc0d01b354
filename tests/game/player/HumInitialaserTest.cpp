/*
 * Checks the start-up component that turns the player template into a working player: in the first
 * frame it adds the physics, driver, weapons, input and life, points the camera rig the way the
 * player faces, and removes itself. One test follows the result through component order, the links
 * between components and the rig; the other leaves out the camera to show that the rest does not
 * depend on it.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/player/HumInitialaser.h"
#include "game/player/HumSimpleLife.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using namespace game;
using player_test::PlayerScene;

TEST(HumInitialaser, AssemblesThePlayerInOrderAimsTheRigAndGoes) {
    // The player faces along +x; the rig starts facing +z.
    PlayerScene s("", {0, 0, 0});
    // The yaw has to be set before the first frame, because the rig is aimed during it. Turning +z
    // by 90 degrees gives +x.
    s.t().SetEulerAngles({0, 90, 0});
    ASSERT_NE(s.player->GetComponent<HumInitialaser>(), nullptr);
    s.Frames(1);

    EXPECT_EQ(s.player->GetComponent<HumInitialaser>(), nullptr) << "removes itself";
    // Order of the assembly (and of the body and capsule the physics adds).
    std::vector<std::string> added;
    // The list keeps the order of adding. Components that match none of the casts are passed over,
    // so other additions in between do not disturb the comparison.
    for (auto& c : s.player->components()) {
        if (dynamic_cast<HumPhysic*>(c.get())) added.push_back("HumPhysic");
        if (dynamic_cast<HumAimatorController*>(c.get())) added.push_back("HumAimatorController");
        if (dynamic_cast<HumWeaponContr*>(c.get())) added.push_back("HumWeaponContr");
        if (dynamic_cast<HumUserController*>(c.get())) added.push_back("HumUserController");
        if (dynamic_cast<HumSimpleLife*>(c.get())) added.push_back("HumSimpleLife");
    }
    EXPECT_EQ(added, (std::vector<std::string>{"HumPhysic", "HumAimatorController", "HumWeaponContr",
                                               "HumUserController", "HumSimpleLife"}));
    EXPECT_NE(s.player->GetComponent<RigidBody>(), nullptr);
    EXPECT_NE(s.player->GetComponent<CapsuleCollider>(), nullptr);

    // The weapon holder found its partners on load, during the assembly.
    HumWeaponContr& w = s.weapons();
    EXPECT_TRUE(w._inventar && w.antr);
    EXPECT_TRUE(w.leftShoulder && w.rightShoulder && w.rightHandBone && w.headBone && w.spine);
    EXPECT_TRUE(s.hac()._weaponCtrl && s.hac().humPh && s.hac().rgb && s.hac()._inventar);
    EXPECT_TRUE(s.user()->hac && s.user()->mainCamera);

    Camera* cam = s.w->scene().MainCamera();
    ASSERT_NE(cam, nullptr);
    // The camera may sit at any depth below the rig, so its root is compared, by address, with the
    // rig's own transform.
    EXPECT_EQ(&cam->transform().root(), &s.rig->transform());
    EXPECT_LT(math::Angle(s.rig->transform().forward(), Vec3(1, 0, 0)), 0.5f) << "the rig faces as the player";
}

TEST(HumInitialaser, WithoutAMainCameraTheRestStillAssembles) {
    testing_support::TestWorld w;
    w.Objects(R"([{"template": "templates/Player.json"}])");
    w.Frames(3);
    SceneObject* player = w->scene().FindWithTag("Player");
    EXPECT_EQ(player->GetComponent<HumInitialaser>(), nullptr);
    auto* user = player->GetComponent<HumUserController>();
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->mainCamera);
    // There is no floor in this scene either, so the test reads the driver's input and not the
    // distance walked.
    w.input().script().SetAxis("Vertical", 1);
    w.Frames(5);
    EXPECT_EQ(player->GetComponent<HumAimatorController>()->inputParamForward, 1.0f)
        << "the input still walks without a camera";
}
