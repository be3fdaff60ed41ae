// Registers the level-authoring components (spline holder, path builders, area data) with the
// reflection table so that prefabs and scenes can name them.
#pragma once

void RegisterAuthoringComponents();
