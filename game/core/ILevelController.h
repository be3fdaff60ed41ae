// What the save code and the screens need from the level controller, so they reach it without
// standing above the flow that owns it. The flow's level controller base implements it; exactly one
// is loaded with the main scene, and none while the boot scenes run or in a screen's own tests.
#pragma once

#include <string>

namespace Quillon::Library {

class ILevelController {
public:
    // The player's place in the level sequence, as the screens show it.
    struct Progress {
        int levelCount = 0;     // designed levels (the album has one picture per level)
        int albumProgress = 0;  // album pictures below this index are unlocked
        int displayLevel = 1;   // the level number shown to the player
    };

    virtual ~ILevelController() = default;

    // The level controller of the loaded scenes (the first enabled one on an active object), or none.
    static ILevelController* Current();

    virtual Progress CurrentProgress() const = 0;
    virtual std::string CurrentLevelName() const = 0;
    // The loaded level's built and total block counts (0 while no level is loaded).
    virtual int BuiltBlockCount() const = 0;
    virtual int LevelBlockCount() const = 0;

    // The checkpoint on the failure screen: whether CONTINUE is offered (a death with at least half
    // the level built, once per attempt), and taking it (the builder back at the start, the built
    // blocks kept); false when it is not on offer.
    virtual bool CanContinue() const { return false; }
    virtual bool ContinueLevel() { return false; }

    // The title screen's button enters the level; tap-to-start begins play.
    virtual void EnterLevel() = 0;
    virtual void BeginLevel() = 0;

    // The saved progress: written into and read from the save store, or back to a new game's.
    virtual void StoreProgress() = 0;
    virtual void RestoreProgress() = 0;
    virtual void ResetStoredProgress() = 0;
};

}  // namespace Quillon::Library
