#pragma once
// OpenDoor: a door the player opens and closes from the action panel,
// optionally only while carrying a key kind (which it does not use up). It
// swings 100 degrees about its own up axis over about one second of physics
// steps, collider off meanwhile. Status: 0 not yet used, 1 opened, 2 closed
// again.

#include "engine/core/Math.h"
#include "game/world/InteractiveObject.h"

namespace game {

class OpenDoor : public InteractiveObject {
public:
    Inventar::GOTypes _nededObj = Inventar::GOTypes::none;
    engine::Quat _closeRotation{0, 0, 0, 0};  ///< world rotation, closed; set at start
    engine::Quat _openRotation{0, 0, 0, 0};   ///< world rotation, open; set at start
    bool _isOpened = false;

    static constexpr float kOpenTurn = -100.0f;  ///< degrees about the door's up axis

    static void Describe(engine::Fields<OpenDoor>& f);

    /// Takes the current rotation as the closed one.
    void OnStart() override;

    bool isOpened() const { return _isOpened; }
    /// A different value starts the swing towards it.
    void SetIsOpened(bool value);

    /// Runs the start step again, stores the status, then opens for 1 and
    /// closes for 2; other values (negative ones too) change nothing more.
    void InitStatus(int status) override;
    bool CheckActivateByInventar(Inventar* inventar) override;
    void ActivateByInventar(Inventar* inventar) override;
    std::string GetName() override { return "Door"; }

    engine::Sequence Open();
    engine::Sequence Close();

private:
    void TakeRotations();
    bool Usable(const Inventar* inventar) const;
    engine::Sequence Swing(engine::Quat from, engine::Quat to);
};

}  // namespace game
