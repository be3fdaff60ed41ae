// A hash map from instance ids to small values, for per-block tables: one flat array of
// (id, value) slots with linear probing, filled up to 7/8 before it doubles, so an entry of a
// pointer costs 18 to 37 bytes where std::unordered_map spends a node and a bucket (about 50).
// Ids come in runs (neighbours, or a block's objects a few ids apart), which the hash lays out
// over the table with few collisions, so probe chains stay short even that full. The interface is
// the part of std::unordered_map the game uses; iteration order is the slots' order. Inserting or
// erasing invalidates iterators and pointers to values. Ids are never 0 (0 marks an empty slot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/InstanceId.h"

namespace engine {

template <typename V> class IdMap {
public:
    using value_type = std::pair<InstanceId, V>;

    template <bool Const> class Iter {
    public:
        using Slots = std::conditional_t<Const, const std::vector<value_type>, std::vector<value_type>>;
        using Ref = std::conditional_t<Const, const value_type&, value_type&>;
        Iter(Slots* slots, size_t i) : slots_(slots), i_(i) { Skip(); }
        Ref operator*() const { return (*slots_)[i_]; }
        auto* operator->() const { return &(*slots_)[i_]; }
        Iter& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }
        bool operator!=(const Iter& o) const { return i_ != o.i_; }
        operator Iter<true>() const { return Iter<true>(slots_, i_); }

    private:
        friend class IdMap;
        void Skip() {
            while (slots_ && i_ < slots_->size() && (*slots_)[i_].first == 0) ++i_;
        }
        Slots* slots_;
        size_t i_;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    iterator begin() { return iterator(&slots_, 0); }
    iterator end() { return iterator(&slots_, slots_.size()); }
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

    iterator find(InstanceId id) {
        const size_t i = Locate(id);
        return i == NONE ? end() : iterator(&slots_, i);
    }
    const_iterator find(InstanceId id) const {
        const size_t i = Locate(id);
        return i == NONE ? end() : const_iterator(&slots_, i);
    }
    size_t count(InstanceId id) const { return Locate(id) == NONE ? 0 : 1; }
    bool contains(InstanceId id) const { return Locate(id) != NONE; }
    V& at(InstanceId id) {
        const size_t i = Locate(id);
        if (i == NONE) throw std::out_of_range("IdMap::at: no such id");
        return slots_[i].second;
    }
    const V& at(InstanceId id) const { return const_cast<IdMap*>(this)->at(id); }
    V& operator[](InstanceId id) { return Insert(id).first->second; }
    // Inserts (id, value) unless the id is there; the slot and whether it was added.
    std::pair<iterator, bool> emplace(InstanceId id, V value) {
        auto r = Insert(id);
        if (r.second) r.first->second = std::move(value);
        return r;
    }

    size_t erase(InstanceId id) {
        size_t i = Locate(id);
        if (i == NONE) return 0;
        // Backward-shift deletion keeps every probe chain whole without tombstones.
        const size_t mask = slots_.size() - 1;
        size_t j = i;
        for (;;) {
            j = (j + 1) & mask;
            if (slots_[j].first == 0) break;
            const size_t home = Home(slots_[j].first);
            // Move j back to i unless its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = std::move(slots_[j]);
            i = j;
        }
        slots_[i] = value_type{};
        --size_;
        return 1;
    }
    void clear() {
        slots_.clear();
        size_ = 0;
    }
    void reserve(size_t n) {
        size_t want = 16;
        while (want * 7 < n * 8) want *= 2;
        if (want > slots_.size()) Rehash(want);
    }

private:
    static constexpr size_t NONE = ~size_t(0);
    size_t Home(InstanceId id) const {
        // Ids come in runs. Four neighbours share four neighbouring slots (one cache line of
        // pointer entries: a level's blocks, made one after another, are filled and looked up in
        // the order of memory), and a multiplicative hash spreads those groups over the table.
        const uint32_t u = static_cast<uint32_t>(id);
        return (((u >> 2) * 2654435761u) << 2 | (u & 3u)) & (slots_.size() - 1);
    }
    size_t Locate(InstanceId id) const {
        if (slots_.empty() || id == 0) return NONE;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Home(id);; i = (i + 1) & mask) {
            if (slots_[i].first == id) return i;
            if (slots_[i].first == 0) return NONE;
        }
    }
    std::pair<iterator, bool> Insert(InstanceId id) {
        if (id == 0) throw std::invalid_argument("IdMap: id 0 is not an instance id");
        if (size_t i = Locate(id); i != NONE) return {iterator(&slots_, i), false};
        if ((size_ + 1) * 8 > slots_.size() * 7) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        const size_t mask = slots_.size() - 1;
        size_t i = Home(id);
        while (slots_[i].first != 0) i = (i + 1) & mask;
        slots_[i].first = id;
        slots_[i].second = V{};
        ++size_;
        return {iterator(&slots_, i), true};
    }
    void Rehash(size_t n) {
        std::vector<value_type> old;
        old.swap(slots_);
        slots_.assign(n, value_type{});
        const size_t mask = n - 1;
        for (value_type& e : old)
            if (e.first != 0) {
                size_t i = Home(e.first);
                while (slots_[i].first != 0) i = (i + 1) & mask;
                slots_[i] = std::move(e);
            }
    }

    std::vector<value_type> slots_;
    size_t size_ = 0;
};

}  // namespace engine
