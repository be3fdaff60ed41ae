// Registers the game's UI and localization components and the methods screens bind buttons to.
// Call once at start-up, before the first screen prefab is read.
#pragma once

void RegisterGameUiComponents();
