// Lighting: a flat ambient colour for the whole scene (RenderSettings) and directional lights.
// Only the "Wirebuild/Lit" shader is lit; the level's own materials carry their colours.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class AmbientMode { Flat = 0 };

class RenderSettings {
public:
    static Color AmbientLight() { return ambient_; }
    static void SetAmbientLight(Color c) { ambient_ = c; }
    static AmbientMode GetAmbientMode() { return mode_; }
    static void SetAmbientMode(AmbientMode m) { mode_ = m; }

private:
    static inline Color ambient_{0.45f, 0.45f, 0.5f, 1.0f};
    static inline AmbientMode mode_ = AmbientMode::Flat;
};

enum class LightType { Directional = 0 };

// A directional light shines along its object's forward axis.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    static void Reflect(TypeBuilder<Light>& t) {
        t.Field("lightType", &Light::type).Field("color", &Light::color).Field("intensity", &Light::intensity);
    }

    // The directional light that lights the scene: the enabled one created first; none when none.
    static Light* Sun();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int registrySlot_ = -1;
};

}  // namespace engine
