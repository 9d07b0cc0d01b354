#include "game/progress/BtnClearAllSave.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "game/progress/GameProgress.h"
#include "game/ui/VarnModalWindow.h"

namespace game {

void BtnClearAllSave::Describe(engine::Fields<BtnClearAllSave>& f) {
    f.Method("Click", &BtnClearAllSave::Click);
}

void BtnClearAllSave::OnStart() {
    if (!GameProgress::GetSavedFilesExist(0)) sceneObject().SetActive(false);
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<BtnClearAllSave> self = this;
        button->onClick.AddListener([self] {
            if (self) self->Clicked();
        });
    }
}

void BtnClearAllSave::Clicked() {
    VarnModalWindow::Show();
    VarnModalWindow* window = VarnModalWindow::inst().get();
    if (!window) return;
    engine::Ref<BtnClearAllSave> self = this;
    asked_ = window;
    subscription_ = window->onChoose.AddListener([self](bool result) {
        if (self) self->Click(result);
    });
}

void BtnClearAllSave::Click(bool result) {
    // Only this button's own subscription goes, and only from the window it
    // is on: another window may have become the current one meanwhile.
    if (asked_ && VarnModalWindow::inst() == asked_.get())
        asked_->onChoose.RemoveListener(subscription_);
    asked_ = nullptr;
    if (!result) return;
    engine::Prefs::DeleteAll();
    sceneObject().SetActive(false);
    // Called from the window's frame step: a file that cannot be deleted is
    // reported, not thrown through the frame.
    try {
        GameProgress::Clear();
    } catch (const savefile::SlotError& e) {
        engine::LogError(e.what());
    }
}

REGISTER_COMPONENT(BtnClearAllSave);

}  // namespace game
