/*
 * Checks that the mover advances a texture offset step by step and writes it to a material that
 * several renderers share. Sky gives two planes one Material, puts the mover on the first and
 * keeps the second renderer as a witness. An offset read through that witness shows the write
 * reached the shared material. Steps come from world time or from direct calls to Work().
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/scene/MoveCloudes.h"
#include "tests/support/TestWorld.h"

using engine::Material;
using engine::SceneObject;
using game::MoveCloudes;

namespace {

struct Sky {
    testing_support::TestWorld w;
    std::shared_ptr<Material> clouds = std::make_shared<Material>();
    MoveCloudes* mover = nullptr;
    engine::MeshRenderer* other = nullptr;

    Sky() {
        mover = &Layer("Clouds").AddComponent<MoveCloudes>();
        other = Layer("MoreClouds").GetComponent<engine::MeshRenderer>();
    }
    SceneObject& Layer(const char* name) {
        SceneObject& o = w->CreateObject(name);
        o.AddComponent<engine::MeshFilter>().SetShape(engine::PrimitiveShape::Plane);
        o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(clouds);
        return o;
    }
};

}  // namespace

TEST(MoveCloudes, ScrollsTheSharedMaterialTenTimesASecondFromTheFirstFrame) {
    Sky s;
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.mover->_offset, 0.001f) << "no first delay";
    // The first frame already made one step, so ten more in this second give 11 x 0.001 = 0.011.
    s.w->StepSeconds(1.0f);
    EXPECT_NEAR(s.mover->_offset, 0.011f, 1e-5f);
    EXPECT_EQ(s.other->sharedMaterial()->GetTextureOffset("_MainTex"), engine::Vec2(s.mover->_offset, 0))
        << "every object on the material moves";
}

TEST(MoveCloudes, FirstWrapsAtTheThousandAndFirstStep) {
    Sky s;
    s.w.Frames(1);
    for (int step = 2; step <= 1000; ++step) {
        s.mover->Work();
        ASSERT_LE(s.mover->_offset, 1.0f) << step;
        // Nine tenths of the ideal sum leaves room for float rounding but still fails on an early
        // wrap.
        ASSERT_GT(s.mover->_offset, 0.9f * step * MoveCloudes::kStep) << step;
    }
    s.mover->Work();
    // Step 1001 passes 1 and leaves just under one step.
    EXPECT_LT(s.mover->_offset, 0.001f);
    EXPECT_GT(s.mover->_offset, 0.0009f);
    EXPECT_EQ(s.clouds->GetTextureOffset("_MainTex").x, s.mover->_offset);
}

TEST(MoveCloudes, WithoutARendererItOnlyCounts) {
    testing_support::TestWorld w;
    auto& m = w->CreateObject("Sky").AddComponent<MoveCloudes>();
    w->StepSeconds(0.5f);
    EXPECT_FALSE(m.m);
    EXPECT_GT(m._offset, 0);
}
