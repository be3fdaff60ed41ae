// What a state of a StateMachine offers. The machine calls OnEnter when it enters the state,
// OnProcess once per machine step while it stays, OnExit when it leaves, and Dispose when the
// machine is disposed.
#pragma once

namespace Quillon::Library {

class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter() = 0;
    virtual void OnProcess() = 0;
    virtual void OnExit() = 0;
    virtual void Dispose() = 0;
};

}  // namespace Quillon::Library
