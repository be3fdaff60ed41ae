// The usual base of a state: knows the process manager that owns it (and requests changes through
// it). Leaving a state gives back the memory of assets that nothing references any more; derived
// states that override OnExit call BaseState::OnExit.
#pragma once

#include "engine/scene/World.h"
#include "game/core/IState.h"

namespace Quillon::Library {

template <typename TStateId> class ProcessManagerBase;

template <typename TStateId> class BaseState : public IState {
public:
    explicit BaseState(ProcessManagerBase<TStateId>* processManager) : processManager(processManager) {}

    void OnEnter() override {}
    void OnProcess() override {}
    void OnExit() override { engine::World::ReleaseUnusedAssets(); }
    void Dispose() override {}

protected:
    // The owner; it outlives its states (it disposes them when it is destroyed).
    ProcessManagerBase<TStateId>* processManager;
};

}  // namespace Quillon::Library

#include "game/core/ProcessManagerBase.h"
