// A marker some scene objects carry; it has no behaviour.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Library {

class RendererVisible : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<RendererVisible>&) {}
};

}  // namespace Quillon::Library
