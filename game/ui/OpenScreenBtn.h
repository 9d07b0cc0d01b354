#pragma once
// OpenScreenBtn: opens a screen (a copy of a template, such as the settings)
// over the current one when the button it is bound to is clicked. While the
// screen it opened is still there, another click opens no second one.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
template <class T>
class Fields;
class SceneObject;
}  // namespace engine

namespace game {

class OpenScreenBtn : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> _screen;

    void Open();

    static void Describe(engine::Fields<OpenScreenBtn>& f);

private:
    engine::Ref<engine::SceneObject> opened_;
};

}  // namespace game
