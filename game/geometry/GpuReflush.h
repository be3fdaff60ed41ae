// Keeps a level's instanced blocks on their scene objects: every frame, re-reads the placement of
// every live block of the current level's instanced renderer (for levels whose blocks move).
#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/geometry/GpuInstance.h"

namespace Quillon::Library {

class GpuReflush : public engine::Component {
public:
    // How the component finds the current level's instanced renderer (the level controller sets
    // this); none, or a source that gives none, makes the component do nothing.
    static void SetInstanceSource(std::function<GpuInstance*()> source) { Source() = std::move(source); }

    static void Reflect(engine::TypeBuilder<GpuReflush>&) {}

protected:
    void OnUpdate() override {
        if (auto& s = Source())
            if (GpuInstance* gpu = s()) gpu->Reflush();
    }

private:
    static std::function<GpuInstance*()>& Source() {
        static std::function<GpuInstance*()> source;
        return source;
    }
};

}  // namespace Quillon::Library
