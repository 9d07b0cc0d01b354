#pragma once
// OpenUrlBtn: opens a web link, by default the game's store page, when the
// button it is bound to is clicked.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class OpenUrlBtn : public engine::Behaviour {
public:
    static constexpr const char* kStorePage =
        "https://play.google.com/store/apps/details?id=com.varn.survival";

    std::string _url = kStorePage;

    /// Hands the link to the desktop to open; http and https links only.
    void Open();

    static void Describe(engine::Fields<OpenUrlBtn>& f);
};

}  // namespace game
