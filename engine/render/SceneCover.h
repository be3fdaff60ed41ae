// Marks a screen picture that hides the whole scene (a loading screen, a full-screen page, an
// advert): while one is enabled on an active object of the running world, the renderer draws no
// camera under it, as nothing of the scene would show. A cover that lets the scene show faintly
// through (`holdsScene`) gets the last picture the cameras drew instead, drawn once when it came
// up and shown under it until it goes: it is for screens shown while the scene stands still.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class World;

class SceneCover : public Component {
public:
    bool holdsScene = false;

    static void Reflect(TypeBuilder<SceneCover>& t) { t.Field("holdsScene", &SceneCover::holdsScene); }

    enum class State { None, Opaque, Holding };
    // Whether a cover is up in `world` (every world when none), and of which kind: an opaque one
    // wins over one that holds the scene.
    static State Current(const World* world);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int registrySlot_ = -1;
};

}  // namespace engine
