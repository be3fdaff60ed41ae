// A small list of callbacks, called in the order added. Adding returns a token that removes the
// callback again; callbacks added or removed while the list is being invoked take effect at the next
// invocation.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Quillon::Library {

template <typename... Args> class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback cb) {
        if (!cb) return 0;
        int token = nextToken_++;
        entries_.push_back({token, std::move(cb)});
        return token;
    }
    void Remove(int token) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; }),
                       entries_.end());
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    int Count() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) e.callback(args...);
    }

private:
    struct Entry {
        int token;
        Callback callback;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};

}  // namespace Quillon::Library
