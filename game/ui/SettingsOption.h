#pragma once
// SettingsOption: one row of the settings screen. Its two buttons call
// Previous() and Next() to step the setting through its values, and its
// value label shows the setting as it stands, in the game's language (also
// after F11 or a change made elsewhere).
//
//   MasterVolume     0 % to 100 % in steps of 10
//   LookSensitivity  kSensitivities
//   InvertLook       off / on
//   FullScreen       off / on
//   Resolution       GameSettings::kResolutions (a stored size outside the
//                    list steps to its neighbours in it)
//   Language         system / English / Russian

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
template <class T>
class Fields;
template <class E>
struct EnumNames;
class Text;
}  // namespace engine

namespace game {

enum class GameSetting { MasterVolume, LookSensitivity, InvertLook, FullScreen, Resolution, Language };

}  // namespace game

template <>
struct engine::EnumNames<game::GameSetting> {
    static constexpr std::pair<game::GameSetting, const char*> values[] = {
        {game::GameSetting::MasterVolume, "MasterVolume"},
        {game::GameSetting::LookSensitivity, "LookSensitivity"},
        {game::GameSetting::InvertLook, "InvertLook"},
        {game::GameSetting::FullScreen, "FullScreen"},
        {game::GameSetting::Resolution, "Resolution"},
        {game::GameSetting::Language, "Language"}};
};

namespace game {

class SettingsOption : public engine::Behaviour {
public:
    static constexpr float kSensitivities[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f, 4.0f};

    GameSetting setting = GameSetting::MasterVolume;
    engine::Ref<engine::Text> _valueText;

    void OnEnable() override;
    void OnFrame() override;

    void Next();
    void Previous();
    /// The setting's value as the label shows it.
    std::string ValueText() const;

    static void Describe(engine::Fields<SettingsOption>& f);

private:
    void Step(int direction);
    void Refresh();

    int shownRevision_ = -1;
};

}  // namespace game
