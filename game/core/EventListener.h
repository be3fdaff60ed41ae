// A subscriber of the event bus with an identity: the object it is bound to plus the operation it
// calls. Two listeners built separately from the same object and operation compare equal, so a
// component unsubscribes by building a fresh listener exactly as it built the one it registered:
//
//   EventManager::AddListener(QnEventType::GAME_OVER, EventListener<>::Bind(this, &GamePlayBase::OnGameOver));
//   EventManager::RemoveListener(QnEventType::GAME_OVER, EventListener<>::Bind(this, &GamePlayBase::OnGameOver));
//
// Member operations may take the payload or ignore it (no parameter). A free function's identity is
// the function itself. A callable without a natural identity (a lambda) is given one explicitly with
// an owner and an operation key of the caller's choice.
#pragma once

#include <any>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quillon::Library {

template <typename TPayload = std::any> class EventListener {
public:
    using Payload = TPayload;
    using Call = std::function<void(const TPayload&)>;

    EventListener() = default;

    // Bound to `object`, calling its member operation `op` with the payload or without it.
    template <typename T, typename Op>
        requires std::is_member_function_pointer_v<Op>
    static EventListener Bind(T* object, Op op) {
        EventListener l;
        l.target_ = Identity(object);
        l.SetOperation(op);
        if constexpr (std::is_invocable_v<Op, T*, const TPayload&>) {
            l.call_ = [object, op](const TPayload& p) { std::invoke(op, object, p); };
        } else {
            static_assert(std::is_invocable_v<Op, T*>, "a listener takes the payload or nothing");
            l.call_ = [object, op](const TPayload&) { std::invoke(op, object); };
        }
        return l;
    }
    // A free (or static) function with or without the payload.
    static EventListener Bind(void (*fn)(const TPayload&)) {
        EventListener l;
        l.SetOperation(fn);
        l.call_ = [fn](const TPayload& p) { fn(p); };
        return l;
    }
    static EventListener Bind(void (*fn)()) {
        EventListener l;
        l.SetOperation(fn);
        l.call_ = [fn](const TPayload&) { fn(); };
        return l;
    }
    // Any callable, with an explicit identity (`owner` may be null for global listeners).
    template <typename O, typename F>
    static EventListener Keyed(O* owner, std::string operation, F&& fn) {
        return Keyed(Identity(owner), std::move(operation), std::forward<F>(fn));
    }
    template <typename F>
    static EventListener Keyed(const void* owner, std::string operation, F&& fn) {
        EventListener l;
        l.target_ = owner;
        l.key_ = std::move(operation);
        l.keyed_ = true;
        if constexpr (std::is_invocable_v<F&, const TPayload&>)
            l.call_ = std::forward<F>(fn);
        else
            l.call_ = [f = std::forward<F>(fn)](const TPayload&) mutable { f(); };
        return l;
    }

    // A list of callables registered as one listener: a snapshot of the list as it is now; callables
    // added to the list later are not called through this listener.
    template <typename O>
    static EventListener Snapshot(O* owner, std::string operation, std::vector<std::function<void()>> callables) {
        return Keyed(owner, std::move(operation), [list = std::move(callables)](const TPayload&) {
            for (const auto& f : list)
                if (f) f();
        });
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()(const TPayload& payload) const {
        if (call_) call_(payload);
    }
    const void* Target() const { return target_; }

    // Identity, not behaviour: same object and same operation.
    bool operator==(const EventListener& o) const {
        if (target_ != o.target_ || keyed_ != o.keyed_) return false;
        if (keyed_) return key_ == o.key_;
        return same_ == o.same_ && same_ && same_(opBytes_, o.opBytes_);
    }

private:
    static constexpr std::size_t OP_BYTES = 32;
    using Same = bool (*)(const unsigned char*, const unsigned char*);

    // Stores the operation pointer by value with a comparison that knows its exact type; the address
    // of that comparison doubles as a type tag, so operations of different types never compare equal.
    template <typename Op> void SetOperation(Op op) {
        static_assert(sizeof(Op) <= OP_BYTES && std::is_trivially_copyable_v<Op>);
        std::memcpy(opBytes_, &op, sizeof(Op));
        same_ = &SameOperation<Op>;
    }
    // The object's own address whatever base it was seen through.
    template <typename T> static const void* Identity(T* object) {
        if constexpr (std::is_polymorphic_v<T>)
            return object ? dynamic_cast<const void*>(object) : nullptr;
        else
            return static_cast<const void*>(object);
    }
    template <typename Op> static bool SameOperation(const unsigned char* a, const unsigned char* b) {
        Op x, y;
        std::memcpy(&x, a, sizeof(Op));
        std::memcpy(&y, b, sizeof(Op));
        return x == y;
    }

    const void* target_ = nullptr;
    unsigned char opBytes_[OP_BYTES] = {};
    Same same_ = nullptr;
    std::string key_;
    bool keyed_ = false;
    Call call_;
};

}  // namespace Quillon::Library
