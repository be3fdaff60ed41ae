// A keyed table of design records with one current instance per manager type. Rows keep the order
// of the table file; the first row of a key wins.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/ArrayJson.h"

namespace Quillon::Library {

// Parses a JSON table into records, keeps them in file order in order_ and maps each key to its
// position there, so a lookup goes through index_ while ToArray walks the rows. CreateInstance has
// to run before Instance gives anything but null, and the table has rows only after Init or Add. A
// miss is answered in two ways: Find logs it and gives the default record, TryGetValue just
// returns false.
template <typename TKey, typename TValue, typename TChildType> class StaticBase {
public:
    virtual ~StaticBase() = default;

    // The current table; empty until CreateInstance.
    static TChildType* Instance() { return instance_.get(); }
    // Replaces the current instance and destroys the old one, so pointers taken earlier from
    // Instance, and references to records inside it, are no longer valid.
    static TChildType* CreateInstance() {
        instance_ = std::make_unique<TChildType>();
        return instance_.get();
    }

    int Count() const { return static_cast<int>(order_.size()); }
    const TValue& defaultValue() const { return defaultValue_; }

    // Both containers are emptied before parsing, so a failed load leaves no rows of an earlier
    // table behind.
    virtual void Init(std::string_view json) {
        order_.clear();
        index_.clear();
        std::string problem;
        auto rows = ArrayJson<TValue>::ParseDataArray(json, &problem);
        if (!rows) {
            if (engine::CheckJsonText(json, engine::ReadLimits::Current().text))
                engine::Log::Error("{0} : the table is refused ({1}); it stays empty.", TValue::TYPE_NAME, problem);
            else
                engine::Log::Error("{0} : the table is not a JSON object with a \"data\" array.", TValue::TYPE_NAME);
            return;
        }
        const std::string keyName = KeyFieldName<TValue>();
        // A row the table cannot key is skipped alone, with one line; the rows after it still count.
        for (size_t i = 0; i < rows->size(); ++i) {
            const OrderedJson& row = (*rows)[i];
            if (!row.is_object()) {
                engine::Log::Error("{0} : row {1} is not a record; it is skipped.", TValue::TYPE_NAME, i);
                continue;
            }
            auto keyIt = row.find(keyName);
            TValue value;
            if (keyIt == row.end()) {
                engine::Log::Error("{0} : row {1} has no {2}; it is skipped.", TValue::TYPE_NAME, i, keyName);
                continue;
            }
            // The key is read into a probe first because ReadRecord leaves a wrongly typed field
            // at its default; such a row would otherwise be filed under the default key.
            TKey probe{};
            if (!detail::ReadValue(*keyIt, probe)) {
                engine::Log::Error("{0} : row {1} has the {2} {3}, which is not a valid key; it is skipped.", TValue::TYPE_NAME,
                                   i, keyName, KeyText(*keyIt));
                continue;
            }
            ReadRecord(row, value, [&](std::string_view field) {
                engine::Log::Error("{0} : row {1} field {2} has the wrong type; it keeps its default.",
                                   TValue::TYPE_NAME, i, field);
            });
            TKey key = KeyOf(value);
            // Keys 5, 7, 5 leave two rows, with index_ holding 5 -> 0 and 7 -> 1; the third row is
            // dropped without a log line, unlike a duplicate in Add.
            if (index_.count(key)) continue;
            index_[key] = order_.size();
            order_.push_back({key, std::move(value)});
        }
    }

    virtual void Add(TKey key, TValue value) {
        if (index_.count(key)) {
            engine::Log::Error("{0} : key {1} already exists.", TValue::TYPE_NAME, key);
            return;
        }
        index_[key] = order_.size();
        order_.push_back({key, std::move(value)});
    }

    // The reference points into order_ or at the default record, so a later Init or Add can
    // invalidate it; copy the record to keep it.
    virtual const TValue& Find(TKey id) const {
        auto it = index_.find(id);
        if (it == index_.end()) {
            engine::Log::Error("{0} : id {1} is null.", TValue::TYPE_NAME, id);
            return defaultValue_;
        }
        return order_[it->second].second;
    }

    virtual bool ContainsKey(TKey id) const { return index_.count(id) != 0; }

    // Copies the record out; on a miss, value stays as the caller had it.
    virtual bool TryGetValue(TKey id, TValue& value) const {
        auto it = index_.find(id);
        if (it == index_.end()) return false;
        value = order_[it->second].second;
        return true;
    }

    virtual std::vector<TValue> ToArray() const {
        std::vector<TValue> v;
        v.reserve(order_.size());
        for (auto& [k, r] : order_) v.push_back(r);
        return v;
    }

private:
    // A key value as the file wrote it, cut short for the log.
    static std::string KeyText(const OrderedJson& v) {
        // Bytes that are not valid UTF-8 are replaced, since the strict handler would throw while
        // an error is being logged.
        std::string text = v.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return text;
    }

    // Walks the record's fields and takes the one named as the key. The compile-time test drops
    // members that cannot convert to TKey, which would not compile in the cast; if no name
    // matches, the result is TKey{}.
    static TKey KeyOf(const TValue& value) {
        const std::string keyName = KeyFieldName<TValue>();
        TKey key{};
        auto visit = [&](const char* name, auto TValue::*member) {
            using F = std::remove_cvref_t<decltype(value.*member)>;
            if constexpr (std::is_convertible_v<F, TKey>)
                if (keyName == name) key = static_cast<TKey>(value.*member);
        };
        TValue::Fields(visit);
        return key;
    }

    static inline std::unique_ptr<TChildType> instance_;
    TValue defaultValue_{};
    std::vector<std::pair<TKey, TValue>> order_;
    // Positions in order_; they stay right because rows are only appended, or all cleared
    // together.
    std::unordered_map<TKey, size_t> index_;
};

}  // namespace Quillon::Library
