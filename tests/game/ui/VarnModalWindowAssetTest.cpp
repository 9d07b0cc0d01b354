#include <gtest/gtest.h>

// Kept apart from the window tests: the content asset's header and the UI
// toolkit's headers do not go into one file.
#include "game/ui/VarnModalWindow.h"
#include "game/world/inventory/GameContentAsset.h"
#include "tests/support/TestWorld.h"

using game::VarnModalWindow;

namespace {
struct ModalScene {
    testing_support::TestWorld w;
};
}  // namespace

TEST(VarnModalWindow, WithoutTemplateNothingIsShown) {
    ModalScene s;
    VarnModalWindow::Show();
    engine::Ref<VarnModalWindow> before = VarnModalWindow::inst();
    game::GameContentAsset::instance() = std::make_unique<game::GameContentAsset>();
    size_t objects = s.w->scene().objectCount();
    VarnModalWindow::Show();
    EXPECT_EQ(s.w->scene().objectCount(), objects);
    EXPECT_TRUE(VarnModalWindow::inst() == before.get());
}
