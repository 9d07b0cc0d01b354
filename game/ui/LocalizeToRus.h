#pragma once
// LocalizeToRus: every label is written in the default language in the scene
// and carries its Russian text beside it; on a Russian device it shows that.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class LocalizeToRus : public engine::Behaviour {
public:
    std::string _rusStr;

    void OnStart() override;

    static void Describe(engine::Fields<LocalizeToRus>& f);
};

}  // namespace game
