#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace engine {

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
    f.Field("referenceResolution", &CanvasScaler::referenceResolution);
    f.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    f.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    return ScaleFactor(screen, referenceResolution, screenMatchMode, matchWidthOrHeight);
}

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float byWidth = screen.x / reference.x;
    const float byHeight = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Between the two on a log scale, so half way between a screen twice as
    // wide and one half as high is 1, not 1.25.
    const float t = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
    return std::exp2(std::lerp(std::log2(byWidth), std::log2(byHeight), t));
}

REGISTER_COMPONENT(CanvasScaler);

}  // namespace engine
