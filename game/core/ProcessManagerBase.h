// A component that owns one StateMachine, starts it in the configured initial state before its first
// frame and steps it once per frame update; destroying the component disposes every state. Derived
// managers register their states (usually in their creation hook) before the first frame.
//
//   class MainProcessManager : public Quillon::Library::ProcessManagerBase<MainProcessManager::State> { ... };
#pragma once

#include "engine/scene/Component.h"
#include "game/core/StateMachine.h"

namespace Quillon::Library {

template <typename TStateId> class ProcessManagerBase : public engine::Component {
public:
    // The id every machine over TStateId is started with (default: the enumeration's zero value).
    static void SetInitialState(TStateId pStateId) { initialState = pStateId; }
    static TStateId InitialState() { return initialState; }

    void ChangeState(TStateId pState) { stateMachine.ChangeToState(pState); }
    IState* GetState(TStateId pState) const { return stateMachine.GetState(pState); }
    StateMachine<TStateId>& GetStateMachine() { return stateMachine; }
    const StateMachine<TStateId>& GetStateMachine() const { return stateMachine; }

protected:
    ProcessManagerBase() = default;

    void OnCreate() override {}
    void OnStart() override { stateMachine.StartMachine(initialState); }
    void OnUpdate() override { stateMachine.UpdateMachine(); }
    void OnDestroy() override { stateMachine.Dispose(); }

    StateMachine<TStateId> stateMachine;

private:
    static inline TStateId initialState = static_cast<TStateId>(0);
};

}  // namespace Quillon::Library
