// Registers the tap-to-start, play HUD, layout-choosing and result screens and the methods their
// buttons bind to. Call once at start-up, after RegisterGameUiComponents and before the first of
// these screens is loaded.
#pragma once

void RegisterPlayScreenComponents();
