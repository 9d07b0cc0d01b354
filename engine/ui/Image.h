#pragma once
// Image: a sprite (or a plain colour rectangle when it has none) drawn in its
// RectTransform. A Filled image shows only `fillAmount` (0..1) of itself,
// cut along `fillMethod` from `fillOrigin`; a Sliced one keeps its sprite's
// border unstretched.
//
// fillOrigin values per method:
//   Horizontal: 0 left, 1 right          Vertical: 0 bottom, 1 top
//   Radial90:   0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
//   Radial180:  0 bottom, 1 left, 2 top, 3 right
//   Radial360:  0 bottom, 1 right, 2 top, 3 left

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> values[] = {
        {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {
        {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial90, "Radial90"},     {FillMethod::Radial180, "Radial180"},
        {FillMethod::Radial360, "Radial360"}};
};

class Image : public Graphic {
public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Draws the sprite at its own aspect ratio, centred in the rectangle.
    bool preserveAspect = false;

    static void Describe(Fields<Image>& f);

    /// The shown part of a Filled image, always in 0..1.
    float fillAmount() const;
    /// Kept in 0..1 (NaN counts as 0).
    void SetFillAmount(float value);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
