#pragma once
// The calls a save point makes into areas built on top of this one: the
// system message line and the progress store. Those areas fill these in when
// they link in (a static initialiser next to their class); while one is
// unset, the step that needs it is skipped.
//
//   // UISystemMesseges.cpp
//   static const bool linked = (game::SaveLinks::ShowMessage =
//       [](const std::string& text, float time) { ... inst ... ShowMessage(text, time); }, true);

#include <string>

namespace game {

struct SaveLinks {
    /// SaveSlot(slotNum) of the progress store.
    static inline void (*SaveSlot)(int slotNum) = nullptr;
};

}  // namespace game
