/*
 * Checks the tutorial steps that wait for button presses or for axis movement, and the add-on that
 * hands over a pistol and saves. A step gathers progress, shows it in a filled indicator, turns it
 * green at the goal and destroys its object about a second later; that end switches on the next
 * step. The fixture supplies the player, the indicator and a switched-off next object, and Add()
 * connects them to a step before its first frame. Tests script the input and then run time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/progress/GameProgress.h"
#include "game/story/MoveAroundJob.h"
#include "game/story/TutorialAddWeapon.h"
#include "game/story/TutorialJobPressButton.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

using engine::Image;
using engine::Ref;
using engine::SceneObject;
using game::Inventar;
using game::MoveAroundJob;
using game::TutorialJobPressButton;
using GOTypes = Inventar::GOTypes;

namespace {

// A player with an inventory, a filled indicator, and a switched-off object
// standing for the next step.
class TutorialTest : public ::testing::Test {
protected:
    testing_support::TestWorld w;
    Inventar* inventar = nullptr;
    Image* indicator = nullptr;
    SceneObject* next = nullptr;

    TutorialTest() {
        SceneObject& player = w->CreateObject("Player");
        player.SetTag("Player");
        inventar = &player.AddComponent<Inventar>();
        inventar->_uniqID = 100;
        indicator = &w->CreateObject("Indicator").AddComponent<Image>();
        indicator->type = engine::ImageType::Filled;
        // Starts empty, so any fill seen later was written by a step.
        indicator->SetFillAmount(0);
        next = &w->CreateObject("Next");
        // Off at first, so finding it on proves that a step handed over to it.
        next->SetActive(false);
    }
    template <class Step>
    Step& Add(const char* name = "Step") {
        auto& step = w->CreateObject(name).AddComponent<Step>();
        step._imageInicator = indicator;
        step._nextJob = &next->transform();
        return step;
    }
    int Count(GOTypes t) const {
        // A kind that is not held has no entry, and Find() then gives null, which counts as 0.
        const int* n = inventar->allObjects().Find(t);
        return n ? *n : 0;
    }
    bool Green() const { return indicator->color == engine::Color{0, 1, 0, 1}; }
};

}  // namespace

TEST_F(TutorialTest, FivePressesFillTheIndicatorAndTheStepGoesASecondLater) {
    auto& step = Add<TutorialJobPressButton>();
    Ref<SceneObject> object = &step.sceneObject();
    w.Frames(1);
    std::vector<float> fills;
    for (int i = 0; i < 5; ++i) {
        // Checked before each tap, so the colour must not change until the fifth press has been
        // counted.
        EXPECT_FALSE(Green());
        w.input().script().Tap("Fire1");
        w.Frames(2);
        fills.push_back(indicator->fillAmount());
    }
    // Each press adds a fifth of the goal of 5.
    EXPECT_EQ(fills, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    EXPECT_TRUE(Green());
    // Presses during the last second change nothing visible and do not
    // postpone the end.
    w->StepSeconds(0.5f);
    w.input().script().Tap("Fire1");
    w.Frames(2);
    EXPECT_EQ(indicator->fillAmount(), 1.0f);
    EXPECT_TRUE(object);
    EXPECT_FALSE(next->activeSelf());
    // Both half seconds and the frames between them pass the one second delay. Had the extra press
    // restarted it, the object would still be here.
    w->StepSeconds(0.5f);
    EXPECT_FALSE(object);
    EXPECT_TRUE(next->activeSelf()) << "its end brings the next step";
}

TEST_F(TutorialTest, PressStepsHandOverWhatTheirButtonNeedsWhenTheyComeUp) {
    struct Case {
        const char* button;
        std::vector<std::pair<GOTypes, int>> contents;
    } cases[] = {
        // In the order they are handed over.
        {"Fire2", {{GOTypes::Gun, 1}, {GOTypes::Machinegun, 1}, {GOTypes::Shotgun, 1}}},
        {"Fire1", {{GOTypes::Gun_Ammo, 100}, {GOTypes::Machinegun_Ammo, 100}, {GOTypes::Shotgun_Ammo, 100}}},
        {"Fire3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Removes what the previous case handed over.
        inventar->allObjects().Clear();
        SceneObject& holder = w->CreateObject("Holder");
        // Keeps the step from starting until its button is set, and shows that the items come when
        // it is switched on, not when it is created.
        holder.SetActive(false);
        auto& step = holder.AddComponent<TutorialJobPressButton>();
        step._buttonName = c.button;
        w.Frames(1);
        EXPECT_TRUE(inventar->allObjects().empty()) << "nothing before the step comes up";
        holder.SetActive(true);
        w.Frames(1);
        std::vector<std::pair<GOTypes, int>> got;
        for (auto [kind, count] : inventar->allObjects()) got.emplace_back(kind, count);
        // The entries are compared as a list, so the order of handing over matters as well as the
        // counts.
        EXPECT_EQ(got, c.contents);
        w->Destroy(holder);
        w.Frames(1);
    }
}

TEST_F(TutorialTest, APressStepWithNoGoalIsDoneInItsFirstFrame) {
    auto& step = Add<TutorialJobPressButton>();
    // Zero presses needed means the goal is already met on the first frame, and the indicator must
    // show full without any input.
    step._countPressedForComplited = 0;
    Ref<SceneObject> object = &step.sceneObject();
    w.Frames(1);
    EXPECT_TRUE(Green());
    EXPECT_EQ(indicator->fillAmount(), 1.0f);
    w->StepSeconds(1.02f);
    EXPECT_FALSE(object);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(TutorialTest, AStepCountsWithoutAnIndicatorOrWithOneThatIsNotFilled) {
    for (bool simpleIndicator : {false, true}) {
        SCOPED_TRACE(simpleIndicator);
        auto& step = Add<TutorialJobPressButton>();
        step._countPressedForComplited = 1;
        indicator->type = engine::ImageType::Simple;
        // White again, so that a green found below could only come from the step of this pass.
        indicator->color = engine::Color{1, 1, 1, 1};
        if (!simpleIndicator) step._imageInicator = nullptr;
        // With no next step set, the end must still go through and destroy the object.
        step._nextJob = nullptr;
        Ref<SceneObject> object = &step.sceneObject();
        w.Frames(1);
        w.input().script().Tap("Fire1");
        w->StepSeconds(1.1f);
        EXPECT_FALSE(object);
        EXPECT_FALSE(Green()) << "the indicator is left alone";
    }
}

TEST_F(TutorialTest, LookAndMoveStepsCountOnlyTheirAxes) {
    struct Case {
        const char* what;
        bool look, arrows;
        float horizontal, mouseX;  // held for 4 seconds
        bool done;
    } cases[] = {
        {"look step, looking", true, false, 0, 1, true},
        {"look step, walking", true, false, 1, 0, false},
        {"move step, walking", false, true, 1, 0, true},
        {"move step, looking", false, true, 0, 1, false},
        {"walk and look, both", true, true, 1, 1, true},
        {"walk and look, walking only", true, true, 1, 0, false},
        {"walk and look, looking only", true, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& step = Add<MoveAroundJob>();
        step._lookAraund = c.look;
        step._MoveByArrow = c.arrows;
        step._nextJob = nullptr;
        Ref<SceneObject> object = &step.sceneObject();
        w.input().script().SetAxis("Horizontal", c.horizontal);
        w.input().script().SetAxis("Mouse X", c.mouseX);
        // At 0.3 per second one full axis reaches the goal of 1 after about 3.33 s. This stops
        // short of that, and the extra 0.3 s reaches 3.5 s.
        w->StepSeconds(3.2f);
        EXPECT_FALSE(Green()) << "one axis needs 1 / 0.3 s";
        w->StepSeconds(0.3f);
        // With both flags on, walking alone or looking alone does not finish the step.
        EXPECT_EQ(Green(), c.done);
        // Input stops before the last wait, so a step that has reached its goal must end without
        // further movement.
        w.input().script().Clear();
        w->StepSeconds(1.1f);
        EXPECT_EQ(!object, c.done);
        // A step that was not finished would stay and react to the next case's input.
        if (object) w->Destroy(*object);
        w.Frames(1);
        // A finished step leaves the indicator green, which would fail the next case's first
        // check.
        indicator->color = engine::Color{1, 1, 1, 1};
    }
}

TEST_F(TutorialTest, BothAxesAtFullTakeHalfTheTimeAndOneAxisStopsAtOneAndAHalf) {
    auto& both = Add<MoveAroundJob>();
    both._nextJob = nullptr;
    w.input().script().SetAxis("Mouse X", 1);
    w.input().script().SetAxis("Mouse Y", -1);
    // Two full axes gather 0.6 per second and need about 1.67 s, which lies between 1.62 and 1.72.
    // Mouse Y is negative, so its size counts and not its sign.
    w->StepSeconds(1.62f);
    EXPECT_FALSE(Green());
    w->StepSeconds(0.1f);
    EXPECT_TRUE(Green());
    EXPECT_NEAR(both._vert, both._horz, 1e-5f);
    w->Destroy(both.sceneObject());
    w.input().script().Clear();
    w.Frames(1);

    auto& one = Add<MoveAroundJob>();
    one._nextJob = nullptr;
    w.input().script().SetAxis("Mouse X", 0.5f);
    w->StepSeconds(0.9f);
    // Well past the goal, the one axis stops gathering at 1.5.
    w.input().script().SetAxis("Mouse X", 1);
    // Sets the axis close to its cap. Half a second at 0.3 per second would bring it to 1.55, so
    // it is cut to 1.5. The goal is passed here too, but the wait is shorter than the one second
    // delay, so the step still exists when it is read.
    one._vert = 1.4f;
    w->StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(one._vert, MoveAroundJob::kAxisMax);
    EXPECT_EQ(one._horz, 0);
    EXPECT_EQ(indicator->fillAmount(), 1.0f);
}

TEST_F(TutorialTest, TheWeaponStepHandsOverAPistolAndSaves) {
    // Five cartridges are already held. The 35 expected later shows that the hand-over adds 30 and
    // does not replace them.
    inventar->AddObjects(GOTypes::Gun_Ammo, 5);
    auto& step = Add<TutorialJobPressButton>();
    step._buttonName = "Submit";
    step._countPressedForComplited = 1;
    step.sceneObject().AddComponent<game::TutorialAddWeapon>();
    w.Frames(1);
    // Nothing is saved while the step is still up; the pistol and the save come when it ends.
    EXPECT_FALSE(game::GameProgress::GetSavedFilesExist(0));
    w.input().script().Tap("Submit");
    w->StepSeconds(1.1f);
    EXPECT_EQ(Count(GOTypes::Gun), 1);
    EXPECT_EQ(Count(GOTypes::Gun_Ammo), 35);
    ASSERT_TRUE(game::GameProgress::GetSavedFilesExist(0));
    // The slot holds the pistol: loading it into an emptied inventory brings it back.
    inventar->allObjects().Clear();
    // The inventory was emptied just before, so the items can only come from the slot. This also
    // shows that they were added before the save was written.
    game::GameProgress::LoadSlot(0);
    EXPECT_EQ(Count(GOTypes::Gun), 1);
    EXPECT_EQ(Count(GOTypes::Gun_Ammo), 35);
}

TEST(TutorialAddWeapon, LeavingTheSceneMidStepWritesNoSave) {
    testing_support::TestWorld w;
    w.Objects(R"([
      {"name": "Player", "tag": "Player", "components": [{"type": "Inventar", "_uniqID": 100}]},
      {"name": "Step", "components": [{"type": "TutorialJobPressButton", "_buttonName": "Submit"},
                                      {"type": "TutorialAddWeapon"}]}])");
    w.Frames(2);
    // The load destroys the step without its button ever being pressed. This must not count as an
    // end that hands over and saves.
    w->LoadSceneJson(R"({"objects": [{"name": "Menu"}]})");
    w.Frames(1);
    EXPECT_FALSE(game::GameProgress::GetSavedFilesExist(0));
}

TEST(TutorialAddWeapon, WithoutAPlayerNothingHappens) {
    testing_support::TestWorld w;
    SceneObject& step = w->CreateObject("Step");
    step.AddComponent<game::TutorialAddWeapon>();
    w.Frames(1);
    // The step is destroyed in a running scene, but there is no player to receive the pistol, so
    // no save is written either.
    w->Destroy(step);
    w.Frames(1);
    EXPECT_FALSE(game::GameProgress::GetSavedFilesExist(0));
}
