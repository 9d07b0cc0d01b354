/*
 * Registers Text as a component and maps its three fields, after Graphic's, to names.
 */
#include "engine/ui/Text.h"

#include "engine/data/Registry.h"

namespace engine {

void Text::Describe(Fields<Text>& f) {
    f.Base<Graphic>();
    f.Field("text", &Text::text);
    f.Field("fontSize", &Text::fontSize);
    f.Field("alignment", &Text::alignment);
}

REGISTER_COMPONENT(Text);

}  // namespace engine
