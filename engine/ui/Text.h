#pragma once
// Text: a label drawn in its RectTransform by the renderer's font, at
// `fontSize` pixels (times the transform's vertical scale), placed by
// `alignment` and wrapped at the rectangle's width.

#include <string>

#include "engine/data/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  ///< pixels
    TextAnchor alignment = TextAnchor::UpperLeft;

    static void Describe(Fields<Text>& f);
};

}  // namespace engine
