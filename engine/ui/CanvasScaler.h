#pragma once
// CanvasScaler: scales a screen-space canvas with the screen, so an interface
// laid out once in `referenceResolution` units fits any screen. The canvas
// is the screen's size divided by the scale factor, in those units; the
// anchors of its elements (RectTransform) place them in it.
//
//   MatchWidthOrHeight  scale by the screen's width (matchWidthOrHeight 0),
//                       its height (1), or between the two on a log scale
//   Expand              the canvas is never smaller than the reference in
//                       either direction: everything laid out inside the
//                       reference rectangle stays on screen
//   Shrink              the canvas is never larger than the reference
//
// Without a scaler a canvas is one unit a pixel.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;
template <class E>
struct EnumNames;

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::pair<ScreenMatchMode, const char*> values[] = {
        {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
        {ScreenMatchMode::Expand, "Expand"},
        {ScreenMatchMode::Shrink, "Shrink"}};
};

class CanvasScaler : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;

    static void Describe(Fields<CanvasScaler>& f);

    /// Screen pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFactor(Vec2 screen) const;
    /// The same for any settings. A reference or screen without area, or a
    /// match outside 0..1 (clamped), never gives a scale of 0 or NaN.
    static float ScaleFactor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match);
};

}  // namespace engine
