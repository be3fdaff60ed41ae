// A label that lays its text out right to left (Persian and Arabic joined, runs of Latin and
// numbers kept in their own order inside), on the same shaper as every label.
#pragma once

#include "engine/ui/Text.h"

namespace engine {

class RtlText : public Text {
public:
    RtlText() { direction = TextDirection::RightToLeft; }
    static void Reflect(TypeBuilder<RtlText>& t) { t.Base<Text>(); }
};

}  // namespace engine
