// The animation module: keyframed clips of a model's parts, the controllers that name them as
// states, and the Animator component that plays them. Include this header for all of it.
//
//   engine::AnimationClip        an asset (".anim.json"): tracks of keys by child path
//   engine::AnimatorController   an asset (".controller.json"): states, cross-fades, transitions
//   engine::Animator             the component: play by name, current state, normalised time
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class AssetStore;

// Registers the Animator with the reflection table (prefabs name it).
void RegisterAnimationComponents();
// Registers ".anim.json" and ".controller.json" with the store (once; again is harmless).
void RegisterAnimationAssetKinds(AssetStore& store);

}  // namespace engine
