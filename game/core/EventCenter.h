// A static publish/subscribe bus keyed by an enumeration. Every instantiation has its own listener
// map. Listeners are called synchronously, in registration order, with the payload; a listener is
// held at most once per key and adding it again moves it to the end. A notification calls the
// listeners registered when it starts: adding or removing from inside a listener affects only later
// notifications. An exception thrown by a listener is not caught here and ends the notification.
//
// Main thread only; no locking.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "game/core/EventListener.h"

namespace Quillon::Library {

template <typename TKey, typename TPayload> class EventCenter {
public:
    using Listener = EventListener<TPayload>;
    using ListenerList = std::vector<Listener>;
    using Container = std::map<TKey, ListenerList>;

    // Creates the listener map if it does not exist.
    static void Init() {
        if (!eventContainer) eventContainer = std::make_unique<Container>();
    }

    static void AddListener(TKey key, const Listener& notified) {
        if (!notified) return;  // an empty callable could never be called or removed meaningfully
        Init();
        auto it = eventContainer->find(key);
        if (it == eventContainer->end()) {
            (*eventContainer)[key].push_back(notified);
            return;
        }
        Remove(it->second, notified);
        it->second.push_back(notified);
    }

    // Removes the listener equal to `notified` (same object and operation); the key's entry stays,
    // possibly empty.
    static void RemoveListener(TKey key, const Listener& notified) {
        if (!eventContainer) return;
        auto it = eventContainer->find(key);
        if (it != eventContainer->end()) Remove(it->second, notified);
    }

    // Removes every listener of every key and empties the map.
    static void Clear() {
        if (!eventContainer) return;
        std::vector<TKey> keys;
        for (auto& [k, list] : *eventContainer) keys.push_back(k);
        for (TKey k : keys) (*eventContainer)[k].clear();
        eventContainer->clear();
    }

    static void Notify(TKey key, const TPayload& pData = TPayload{}) {
        if (!eventContainer) return;
        auto it = eventContainer->find(key);
        if (it == eventContainer->end() || it->second.empty()) return;
        // A snapshot: listeners may subscribe or unsubscribe while being notified.
        const ListenerList snapshot = it->second;
        for (const Listener& l : snapshot) l(pData);
    }

    // Inspection for tests and the developer overlay.
    static bool HasEntry(TKey key) { return eventContainer && eventContainer->count(key) != 0; }
    static int ListenerCount(TKey key) {
        if (!eventContainer) return 0;
        auto it = eventContainer->find(key);
        return it == eventContainer->end() ? 0 : static_cast<int>(it->second.size());
    }
    static bool Contains(TKey key, const Listener& l) {
        if (!eventContainer) return false;
        auto it = eventContainer->find(key);
        return it != eventContainer->end() && std::find(it->second.begin(), it->second.end(), l) != it->second.end();
    }
    static int EntryCount() { return eventContainer ? static_cast<int>(eventContainer->size()) : 0; }

private:
    static void Remove(ListenerList& list, const Listener& l) {
        list.erase(std::remove(list.begin(), list.end(), l), list.end());
    }

    // Created at static initialisation; Init makes it again if it is missing.
    static inline std::unique_ptr<Container> eventContainer = std::make_unique<Container>();
};

}  // namespace Quillon::Library
