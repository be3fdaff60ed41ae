#include "engine/app/AppHotkeys.h"

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine {

void AppHotkeys::BeginFrame() {
    Input* input = Input::Current();
    Renderer* renderer = Renderer::Current();
    if (input && renderer && input->GetKeyDown(KeyCode::F11)) renderer->ToggleFullscreen();
}

}  // namespace engine
