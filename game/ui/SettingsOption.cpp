/*
 * Steps one game setting through its values and keeps a label in line with it. Next and Previous
 * both go through Step, which works out the neighbouring value, stores it through GameSettings and
 * refreshes the label. The row holds no copy of the value, only the revision it last showed;
 * OnFrame compares that with the current revision to catch changes made by other rows or
 * elsewhere.
 */
#include "game/ui/SettingsOption.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/ui/GameSettings.h"

namespace game {

namespace {

/// The index of the list's entry after (direction 1) or before (-1) `at`,
/// kept in the list; a value between two entries steps to the nearer one in
/// that direction.
template <class T, size_t N, class Less>
int StepIn(const T (&list)[N], const T& at, int direction, Less less) {
    // The list must ascend in the order given by `less`, since the first match in the scan is
    // taken as the nearest. In kSensitivities, 1.1 steps up to 1.25 (index 4) and down to 1.0
    // (index 3).
    const int n = static_cast<int>(N);
    if (direction > 0) {
        for (int i = 0; i < n; ++i)
            if (less(at, list[i])) return i;
        // Nothing is greater, so the value is at or past the end: 4.0 stepped up stays at index 8.
        return n - 1;
    }
    for (int i = n - 1; i >= 0; --i)
        if (less(list[i], at)) return i;
    // Nothing is smaller; a value below the whole list therefore moves to the first entry even
    // when stepping down.
    return 0;
}

std::string OnOff(bool on) {
    if (GameSettings::IsRussian()) return on ? "Вкл." : "Выкл.";
    return on ? "On" : "Off";
}

}  // namespace

void SettingsOption::OnEnable() { Refresh(); }

void SettingsOption::OnFrame() {
    // `shownRevision_` starts at -1, and a language change also has to redraw rows whose own value
    // did not change.
    if (GameSettings::Get().revision() != shownRevision_) Refresh();
}

void SettingsOption::Next() { Step(1); }
void SettingsOption::Previous() { Step(-1); }

void SettingsOption::Step(int direction) {
    GameSettings& settings = GameSettings::Get();
    const SettingsValues& v = settings.values();
    switch (setting) {
        case GameSetting::MasterVolume: {
            // Counting in whole tenths keeps rounding errors from piling up over many steps: 0.7
            // becomes 7, then 8, stored as 0.8. An uneven 0.74 also rounds to 7 and steps to 0.8.
            // The clamp holds the ends, so there is no wrap from 100 % to 0 %.
            const int tenths = static_cast<int>(std::lround(v.masterVolume * 10)) + direction;
            settings.SetMasterVolume(static_cast<float>(std::clamp(tenths, 0, 10)) / 10.0f);
            break;
        }
        case GameSetting::LookSensitivity: {
            int i = StepIn(kSensitivities, v.lookSensitivity, direction, [](float a, float b) { return a < b; });
            settings.SetLookSensitivity(kSensitivities[i]);
            break;
        }
        // The two switches ignore the direction: either button flips them.
        case GameSetting::InvertLook: settings.SetInvertLook(!v.invertLook); break;
        case GameSetting::FullScreen: settings.SetFullScreen(!v.fullScreen); break;
        case GameSetting::Resolution: {
            using R = GameSettings::Resolution;
            auto area = [](const R& r) { return static_cast<long>(r.width) * r.height; };
            // Sizes are ordered by area, and by width where areas are equal, so different sizes
            // never compare as equal: 1024 x 900 and 1280 x 720 both cover 921600 pixels, and the
            // narrower comes first.
            auto less = [&](const R& a, const R& b) {
                return area(a) != area(b) ? area(a) < area(b) : a.width < b.width;
            };
            const R& r = GameSettings::kResolutions[StepIn(GameSettings::kResolutions,
                                                           R{v.windowWidth, v.windowHeight}, direction, less)];
            settings.SetWindowSize(r.width, r.height);
            break;
        }
        case GameSetting::Language: {
            const int n = 3;
            // Wraps round both ways. The added n is needed because % keeps the sign in C++: from
            // 0, a step of -1 gives -1, then 2.
            const int next = ((static_cast<int>(v.language) + direction) % n + n) % n;
            settings.SetLanguage(static_cast<GameLanguage>(next));
            break;
        }
    }
    Refresh();
}

std::string SettingsOption::ValueText() const {
    const SettingsValues& v = GameSettings::Get().values();
    char text[48];
    switch (setting) {
        case GameSetting::MasterVolume:
            // Rounded, not cut, so that a float just under 0.7 still reads "70 %".
            std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(v.masterVolume * 100)));
            return text;
        case GameSetting::LookSensitivity:
            // %g drops trailing zeros: 0.25 shows as "0.25" and 1.0 as "1".
            std::snprintf(text, sizeof text, "%g", v.lookSensitivity);
            return text;
        case GameSetting::InvertLook: return OnOff(v.invertLook);
        case GameSetting::FullScreen: return OnOff(v.fullScreen);
        case GameSetting::Resolution:
            std::snprintf(text, sizeof text, "%d x %d", v.windowWidth, v.windowHeight);
            return text;
        case GameSetting::Language:
            switch (v.language) {
                case GameLanguage::English: return "English";
                case GameLanguage::Russian: return "Русский";
                case GameLanguage::System: return GameSettings::IsRussian() ? "Системный" : "System";
            }
    }
    return "";
}

void SettingsOption::Refresh() {
    shownRevision_ = GameSettings::Get().revision();
    if (_valueText) _valueText->text = ValueText();
}

void SettingsOption::Describe(engine::Fields<SettingsOption>& f) {
    f.Field("setting", &SettingsOption::setting);
    f.Field("_valueText", &SettingsOption::_valueText);
    f.Method("Next", &SettingsOption::Next);
    f.Method("Previous", &SettingsOption::Previous);
}

REGISTER_COMPONENT(SettingsOption);

}  // namespace game
