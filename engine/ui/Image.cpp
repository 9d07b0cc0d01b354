#include "engine/ui/Image.h"

#include "engine/data/Registry.h"

namespace engine {

void Image::Describe(Fields<Image>& f) {
    f.Base<Graphic>();
    f.Field("sprite", &Image::sprite);
    // "type" names the component in scene data, so the kind goes by "imageType".
    f.Field("imageType", &Image::type);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin);
    f.Field("fillClockwise", &Image::fillClockwise);
    f.Field("preserveAspect", &Image::preserveAspect);
    // Read as written; fillAmount() keeps what callers see in 0..1.
    f.Field("fillAmount", &Image::fillAmount_);
}

float Image::fillAmount() const {
    if (!(fillAmount_ >= 0.0f)) return 0.0f;  // also NaN
    return fillAmount_ > 1.0f ? 1.0f : fillAmount_;
}

void Image::SetFillAmount(float value) {
    fillAmount_ = value;
    fillAmount_ = fillAmount();
}

REGISTER_COMPONENT(Image);

}  // namespace engine
