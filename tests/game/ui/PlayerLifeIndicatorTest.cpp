/*
 * Checks how a filled image follows the player's life as a share of its starting value. The
 * indicator needs one frame to find the life and shows its share from the next, so the tests step
 * frames before they compare. They cover partial, excess and lost life, and a scene with no
 * player.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/player/HumSimpleLife.h"
#include "game/ui/PlayerLifeIndicator.h"
#include "tests/support/TestWorld.h"

namespace {

// The life sits on a child of the tagged object, so the indicator has to find it below the player
// and not on it.
const char* kScene = R"([
  {"name": "Player", "tag": "Player", "children": [
    {"name": "Body", "components": [{"type": "HumSimpleLife", "lifes": 5}]}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform"},
      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal"}, {"type": "PlayerLifeIndicator"}]}]}])";

TEST(PlayerLifeIndicator, FillsWithTheShareOfLifeLeftFromTheStepAfterItFindsIt) {
    testing_support::TestWorld w;
    w.Objects(kScene);
    auto& bar = *w.Find("/HUD/Bar")->GetComponent<engine::Image>();
    // A value that differs from the full bar expected later, so the first frame shows that finding
    // the life leaves the fill alone.
    bar.SetFillAmount(0.2f);
    w.Frames(1);  // finds the life
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.2f);
    w.Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);

    auto& life = *w.Find("/Player/Body")->GetComponent<game::HumSimpleLife>();
    life.lifes = 2.5f;
    w.Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
    // 7 / 5 would be 1.4.
    life.lifes = 7;  // healed past the top: the bar stays full
    w.Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);
}

TEST(PlayerLifeIndicator, TheKillingBlowEmptiesTheBar) {
    testing_support::TestWorld w;
    w.Objects(kScene);
    auto& bar = *w.Find("/HUD/Bar")->GetComponent<engine::Image>();
    auto& life = *w.Find("/Player/Body")->GetComponent<game::HumSimpleLife>();
    w.Frames(2);
    life.AddDamage(4);
    w.Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.2f);
    life.AddDamage(1);  // the life goes with this blow
    // The last fill was 1 / 5 = 0.2. With the life gone the bar must drop to 0 and not hold that
    // value.
    w.Frames(2);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0) << "dead, not a fifth alive";
}

TEST(PlayerLifeIndicator, WithoutAPlayerTheBarKeepsItsFill) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "Bar", "components": [{"type": "RectTransform"},
      {"type": "Image", "imageType": "Filled", "fillAmount": 0.3}, {"type": "PlayerLifeIndicator"}]}])");
    w.Frames(3);
    EXPECT_FLOAT_EQ(w.Find("/Bar")->GetComponent<engine::Image>()->fillAmount(), 0.3f);
}

}  // namespace
