#pragma once
// UISystemMesseges: the one-line system message area. A newer message
// replaces an older one at once and restarts the display time.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class UISystemMesseges : public engine::Behaviour {
public:
    /// The message area of the loaded scene: the instance that woke last.
    static UISystemMesseges* inst();
    engine::Ref<engine::Text> _textField;

    void OnLoad() override;

    /// Shows `text` for `time` seconds of game time.
    void ShowMessage(const std::string& text, float time);
    void ClearText();

    /// ShowMessage on `inst` when the scene has a message area; skipped otherwise.
    static void Post(const std::string& text, float time);

    static void Describe(engine::Fields<UISystemMesseges>& f);
};

}  // namespace game
