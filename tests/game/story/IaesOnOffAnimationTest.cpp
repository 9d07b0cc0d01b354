/*
 * Checks the idle movements of a face: blinks that switch the lids between 0 and 100, and lip and
 * brow movements that rise and fall over many physics steps. Each movement has its own timer with
 * a random delay drawn from the world's seed. Face builds a skinned face in its own world.
 * FirstMove() waits for a timer to fire, while Run() starts a sequence by hand and records its
 * weights, so the curves can be checked without waiting for the timers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/HumanoidBuilder.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/World.h"
#include "game/story/IaesOnOffAnimation.h"
#include "tests/support/TestWorld.h"

using engine::SkinnedMeshRenderer;
using game::IaesOnOffAnimation;

namespace {

// One frame of slack: a movement that falls due between two frames is seen only on the later one.
constexpr float kStep = 0.02f;

struct Face {
    testing_support::TestWorld w;
    SkinnedMeshRenderer* skin = nullptr;
    IaesOnOffAnimation* face = nullptr;

    explicit Face(uint32_t seed = 1, int shapeCount = engine::face::kFaceShapeCount) : w(seed) {
        auto& o = w->CreateObject("face");
        // Copies the mesh, so that resizing its shapes below does not change the one the builder
        // returned.
        auto mesh = std::make_shared<engine::Mesh>(*engine::HumanoidBuilder::FaceMesh({}));
        // A count below the full set drops shapes from the end, which makes a face without the
        // later ones.
        mesh->blendShapes.resize(static_cast<size_t>(shapeCount));
        skin = &o.AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(mesh);
        face = &o.AddComponent<IaesOnOffAnimation>();
    }
    float Weight(int index) const { return skin->GetBlendShapeWeight(index); }
    /// Game time of the first frame after which `index` is no longer 0.
    float FirstMove(int index, float limit) {
        // The limit is a point in game time, not a duration from now. If nothing moves by then the
        // result is -1, which fails the lower bounds in the tests.
        while (w->time().frameTime < limit) {
            w.Frames(1);
            if (Weight(index) != 0) return static_cast<float>(w->time().frameTime);
        }
        return -1;
    }
    /// The weights of `index` after each physics step, starting with the
    /// value the sequence sets when it starts, until it is back at 0.
    std::vector<float> Run(engine::Sequence sequence, int index) {
        std::vector<float> out;
        face->StartSequence(std::move(sequence));
        out.push_back(Weight(index));
        // The cap of 200 frames ends the loop if a weight does not return to 0. A sequence that
        // sets 0 at its start gives just one value.
        for (int i = 0; i < 200 && out.back() != 0; ++i) {
            w.Frames(1);
            out.push_back(Weight(index));
        }
        return out;
    }
};

int Rising(const std::vector<float>& weights) {
    // Counts the values of the first rising run, including the first one, so the peak is at index
    // n - 1. For 2, 4, 6, 4 the result is 3. The list needs at least one value, which Run()
    // provides.
    int n = 1;
    while (n < static_cast<int>(weights.size()) && weights[n] > weights[n - 1]) ++n;
    return n;
}

}  // namespace

TEST(IaesOnOffAnimation, FirstBlinkLipsAndBrowsComeInTheirWindows) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Three worlds with the same seed let each search begin at time 0. In a single world,
        // waiting for one movement could run past the first start of another.
        Face blink(seed), lips(seed), brows(seed);
        float b = blink.FirstMove(IaesOnOffAnimation::kLidLeft, 10);
        float l = lips.FirstMove(IaesOnOffAnimation::kLipUpper, 10);
        float r = brows.FirstMove(IaesOnOffAnimation::kBrowLeft, 10);
        EXPECT_GE(b, 1.0f);
        EXPECT_LE(b, 4.0f + kStep);
        EXPECT_GE(l, 3.0f);
        EXPECT_LE(l, 8.0f + kStep);
        EXPECT_GE(r, 3.0f);
        EXPECT_LE(r, 8.0f + kStep);
        EXPECT_EQ(blink.Weight(IaesOnOffAnimation::kLidRight), 100) << "both lids together";
        EXPECT_EQ(blink.Weight(IaesOnOffAnimation::kLidLeft), 100);
    }
}

TEST(IaesOnOffAnimation, EyesStayShutForAtLeastTheBlinkAndAtLeastAFrame) {
    Face f;
    float closedAt = f.FirstMove(IaesOnOffAnimation::kLidLeft, 10);
    ASSERT_GT(closedAt, 0);
    int frames = 0;
    while (f.Weight(IaesOnOffAnimation::kLidLeft) != 0 && frames < 100) {
        f.w.Frames(1);
        ++frames;
    }
    float openedAt = static_cast<float>(f.w->time().frameTime);
    // The lids are opened on the first frame after the blink length has passed, so the time shut
    // is longer than that length by at most one frame.
    EXPECT_GT(openedAt - closedAt, IaesOnOffAnimation::kBlinkLength);
    EXPECT_LE(openedAt - closedAt, IaesOnOffAnimation::kBlinkLength + kStep + 1e-4f);
    EXPECT_EQ(f.Weight(IaesOnOffAnimation::kLidRight), 0);
    // The next blink is 1 to 4 seconds away.
    float next = f.FirstMove(IaesOnOffAnimation::kLidLeft, openedAt + 6);
    EXPECT_GE(next - openedAt, 1.0f);
    EXPECT_LE(next - openedAt, 4.0f + kStep);
}

TEST(IaesOnOffAnimation, EyesFoundShutAtTheDueTimeAreOpened) {
    Face f;
    f.w.Frames(1);
    // At 40 the lids are neither open nor fully shut. The due blink still treats them as shut and
    // opens them.
    f.skin->SetBlendShapeWeight(IaesOnOffAnimation::kLidLeft, 40);
    f.skin->SetBlendShapeWeight(IaesOnOffAnimation::kLidRight, 40);
    float due = f.face->_nextTimeIes;
    // Runs from the present time to one frame past the due time. The due time is read after the
    // first frame, once the component has started.
    f.w->StepSeconds(due + kStep - static_cast<float>(f.w->time().frameTime), kStep);
    EXPECT_EQ(f.Weight(IaesOnOffAnimation::kLidLeft), 0);
    EXPECT_EQ(f.Weight(IaesOnOffAnimation::kLidRight), 0);
    // Opening the lids also counts as the due event, so the timer moves on by at least a second.
    EXPECT_GE(f.face->_nextTimeIes - due, 1.0f);
}

TEST(IaesOnOffAnimation, LipsRiseAndFallThirteenPhysicsStepsEach) {
    Face f;
    f.w.Frames(1);
    auto lips = f.Run(f.face->LipsOpenAndClose(), IaesOnOffAnimation::kLipUpper);
    int rising = Rising(lips);
    EXPECT_EQ(rising, 13);
    // A peak of 26 over 13 values is about 2 for each step.
    EXPECT_NEAR(lips[rising - 1], 26, 0.01f) << "level about 1.04";
    // Falling steps, then the final exact 0.
    EXPECT_EQ(static_cast<int>(lips.size()) - rising, 13);
    EXPECT_EQ(lips.back(), 0);
    EXPECT_EQ(f.Weight(IaesOnOffAnimation::kLipLower), 0);
}

TEST(IaesOnOffAnimation, BrowsRiseAndFallTwentyFivePhysicsStepsEach) {
    Face f;
    f.w.Frames(1);
    auto brows = f.Run(f.face->BrowsOpenAndClose(), IaesOnOffAnimation::kBrowRight);
    int rising = Rising(brows);
    EXPECT_EQ(rising, 25);
    // 25 values up to 100 make about 4 for each step.
    EXPECT_NEAR(brows[rising - 1], 100, 0.01f);
    EXPECT_EQ(static_cast<int>(brows.size()) - rising, 25);
    EXPECT_EQ(brows.back(), 0);
}

TEST(IaesOnOffAnimation, SequencesFollowPhysicsStepsNotFrames) {
    Face f;
    f.w.Frames(1);
    f.face->StartSequence(f.face->BrowsOpenAndClose());
    // Two frames of 0.01 s hold one physics step between them.
    f.w.Frames(2, 0.01f);
    // The start sets 4 at once and the one physics step adds 4. Advancing once per frame would
    // give 12.
    EXPECT_NEAR(f.Weight(IaesOnOffAnimation::kBrowLeft), 8, 0.01f);
}

TEST(IaesOnOffAnimation, AFaceWithoutTheLipShapesStillBlinksAndMovesItsBrows) {
    // Four shapes leave out those for the lips. The lip sequence is still started below and must
    // neither write outside the list nor stop the other movements.
    Face f(1, 4);
    f.w.Frames(1);
    f.face->StartSequence(f.face->LipsOpenAndClose());
    f.face->StartSequence(f.face->BrowsOpenAndClose());
    f.w.Frames(5);
    EXPECT_GT(f.Weight(IaesOnOffAnimation::kBrowLeft), 0);
    EXPECT_EQ(f.Weight(IaesOnOffAnimation::kLipUpper), 0);
    EXPECT_GT(f.FirstMove(IaesOnOffAnimation::kLidLeft, 10), 0);
}

TEST(IaesOnOffAnimation, WithoutASkinNothingMoves) {
    testing_support::TestWorld w;
    auto& o = w->CreateObject("face");
    auto& face = o.AddComponent<IaesOnOffAnimation>();
    w->StepSeconds(10, kStep);
    EXPECT_FALSE(face._skin);
    EXPECT_GT(face._nextTimeLips, 3.0f) << "the timers still run";
}

TEST(IaesOnOffAnimation, DeactivatingStopsAMovementWhereItIs) {
    Face f;
    f.w.Frames(1);
    f.face->StartSequence(f.face->BrowsOpenAndClose());
    f.w.Frames(4);
    float held = f.Weight(IaesOnOffAnimation::kBrowLeft);
    f.face->sceneObject().SetActive(false);
    // A movement that was still running would change the weight in these frames. The frame after
    // switching on again shows that it is not resumed either.
    f.w.Frames(40);
    f.face->sceneObject().SetActive(true);
    f.w.Frames(1);
    EXPECT_EQ(f.Weight(IaesOnOffAnimation::kBrowLeft), held);
}
