// StateMachine<T>: a state machine owned by a T, whose states change at once through a stack.
#pragma once

#include <memory>
#include <vector>

namespace FSM {

template <class T>
class StateMachine;

// A state of a StateMachine<T>; every operation is empty in the base.
template <class T>
class BaseState {
public:
    virtual ~BaseState() = default;
    virtual void OnEnter(StateMachine<T>& machine) { (void)machine; }
    virtual void OnExit(StateMachine<T>& machine) { (void)machine; }
    virtual void Update(StateMachine<T>& machine) { (void)machine; }
    virtual void LateUpdate(StateMachine<T>& machine) { (void)machine; }
    virtual void FixedUpdate(StateMachine<T>& machine) { (void)machine; }

    // The state that stands for "no state", one per T.
    static const std::shared_ptr<BaseState<T>>& NullState() {
        static const std::shared_ptr<BaseState<T>> state = std::make_shared<BaseState<T>>();
        return state;
    }
};

// Invariant: mCurrentState is never null (NullState stands for none); m_Stack is empty between
// calls of PushState.
template <class T>
class StateMachine {
public:
    using State = std::shared_ptr<BaseState<T>>;

    explicit StateMachine(T* instance) : StateMachine(instance, BaseState<T>::NullState()) {}

    // Enters `defaultState` at once.
    StateMachine(T* instance, State defaultState) : _Instance(instance), mCurrentState(std::move(defaultState)) {
        if (!mCurrentState) mCurrentState = BaseState<T>::NullState();
        mCurrentState->OnEnter(*this);
    }

    // Pushes `state` (unless checkCurrentState is set and it is the current state), then carries out
    // every pending change: exit the current state, make the top state current, enter it.
    void PushState(State state, bool checkCurrentState) {
        if (!state) state = BaseState<T>::NullState();
        if (!(checkCurrentState && state == mCurrentState)) m_Stack.push_back(std::move(state));
        while (!m_Stack.empty()) {
            mCurrentState->OnExit(*this);
            mCurrentState = std::move(m_Stack.back());
            m_Stack.pop_back();
            mCurrentState->OnEnter(*this);
        }
    }

    // Exits the current state; with resetState the null state becomes current (without OnEnter).
    void StopMachine(bool resetState) {
        mCurrentState->OnExit(*this);
        if (resetState) mCurrentState = BaseState<T>::NullState();
    }

    void Update() { mCurrentState->Update(*this); }
    void LateUpdate() { mCurrentState->LateUpdate(*this); }
    void FixedUpdate() { mCurrentState->FixedUpdate(*this); }

    const State& CurrentState() const { return mCurrentState; }

    // The owner (not owned by the machine).
    T* _Instance;

private:
    State mCurrentState;
    std::vector<State> m_Stack;
};

}  // namespace FSM
