// A generic state machine over an enumeration of state ids. A change is only requested by
// ChangeToState (or StartMachine); it is carried out at the next UpdateMachine, which leaves the old
// state and enters the new one. A state's OnProcess never runs in the step that entered it.
//
// One step of UpdateMachine:
//   Processing: OnProcess of the current state.
//   Changing:   LeavingState, OnExit, StateLeft of the current state (if any); then the pending
//               target (read after the exit, so a request made in OnExit wins) becomes current and
//               the machine is Processing; then EnteringState, OnEnter, StateEntered of it. A request
//               made inside OnEnter leaves the machine Changing: the state is left at the next step.
//   None:       nothing (not started, or disposed).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/CallbackList.h"
#include "game/core/EnumName.h"
#include "game/core/IState.h"

namespace Quillon::Library {

template <typename TStateId> class StateMachine {
public:
    enum class InternalState { None = 0, Processing = 1, Changing = 2 };
    using StateChangeEventCallback = std::function<void(IState* pState)>;
    using StateChangeEvent = CallbackList<IState*>;

    // Subscribers may add and remove callbacks; each list is skipped when it has none.
    StateChangeEvent EnteringState, StateEntered, LeavingState, StateLeft;

    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    IState* CurrentState() const { return currentState.get(); }
    // Real seconds since the application started at which StartMachine succeeded.
    float StartTimestamp() const { return startTimestamp; }
    // True whenever the machine is not running a state (so also before it is started).
    bool IsChangingState() const { return internalState != InternalState::Processing; }
    InternalState GetInternalState() const { return internalState; }

    // Registers `pState` under the id, replacing any state registered under it.
    void AddState(TStateId pStateId, std::shared_ptr<IState> pState) { stateMap[pStateId] = std::move(pState); }

    void StartMachine(TStateId pStateId) {
        auto state = Find(pStateId);
        if (!state) {
            engine::Log::Error("Can't start the machine with state " + EnumName(pStateId) +
                               ". It does not exist. StateMachine will not start");
            return;
        }
        nextState = std::move(state);
        internalState = InternalState::Changing;
        engine::World* world = engine::World::CurrentOrNull();
        startTimestamp = world ? static_cast<float>(world->GetClock().realtime) : 0.0f;
    }

    IState* GetState(TStateId pStateId) const { return Find(pStateId).get(); }

    // True when the current state is the one registered under the id and the machine is running
    // (also while a change away from it is pending).
    bool IsState(TStateId pStateId) const {
        if (internalState == InternalState::None || !currentState) return false;
        auto state = Find(pStateId);
        return state && state == currentState;
    }

    void ChangeToState(TStateId pStateId) {
        auto state = Find(pStateId);
        if (!state) {
            engine::Log::Error("Can't change state. State with ID " + EnumName(pStateId) +
                               " does not exist. Discarding change.");
            return;
        }
        nextState = std::move(state);
        internalState = InternalState::Changing;
    }

    void UpdateMachine() {
        switch (internalState) {
            case InternalState::Processing:
                if (currentState) {
                    auto keep = currentState;  // the state may be replaced while it runs
                    keep->OnProcess();
                }
                break;
            case InternalState::Changing: {
                if (currentState) {
                    auto leaving = currentState;
                    LeavingState.Invoke(leaving.get());
                    leaving->OnExit();
                    StateLeft.Invoke(leaving.get());
                }
                // Disposed from inside OnExit: the machine has stopped, enter nothing.
                if (internalState == InternalState::None) break;
                currentState = std::move(nextState);
                nextState.reset();
                internalState = InternalState::Processing;
                if (currentState) {
                    auto entering = currentState;
                    EnteringState.Invoke(entering.get());
                    entering->OnEnter();
                    StateEntered.Invoke(entering.get());
                }
                break;
            }
            case InternalState::None: break;
        }
    }

    // Disposes every registered state and stops the machine; the states stay registered.
    void Dispose() {
        // A copy: a state's Dispose may register or replace states.
        auto states = stateMap;
        for (auto& [id, state] : states)
            if (state) state->Dispose();
        internalState = InternalState::None;
        currentState.reset();
        nextState.reset();
    }

private:
    std::shared_ptr<IState> Find(TStateId id) const {
        auto it = stateMap.find(id);
        return it == stateMap.end() ? nullptr : it->second;
    }

    float startTimestamp = 0;
    std::map<TStateId, std::shared_ptr<IState>> stateMap;
    InternalState internalState = InternalState::None;
    std::shared_ptr<IState> currentState;
    std::shared_ptr<IState> nextState;
};

}  // namespace Quillon::Library
