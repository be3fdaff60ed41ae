// Registers the title screen's components (title, settings panel, title-scene loader, turning
// showcase model) and the ad overlay, with the methods their buttons call.
#pragma once

void RegisterTitleScreenComponents();
