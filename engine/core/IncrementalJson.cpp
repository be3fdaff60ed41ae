// Sections: the driver (states, containers, limits) · strings · numbers and literals.
#include "engine/core/IncrementalJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/FloatChars.h"

namespace engine {

// Text over the byte limit or with a broken byte order mark fails here, before any token is read.
IncrementalJsonParser::IncrementalJsonParser(std::string_view text, const TextLimits& limits)
    : text_(text), limits_(limits) {
    if (text_.size() > limits_.maxBytes) {
        state_ = State::Failed;
        return;
    }
    // A byte order mark is skipped; a first byte that starts one must finish it.
    if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) {
        if (text_.size() < 3 || static_cast<unsigned char>(text_[1]) != 0xBB || static_cast<unsigned char>(text_[2]) != 0xBF)
            state_ = State::Failed;
        pos_ = 3;
    }
}

// The share of bytes consumed, which need not match the share of time. Empty text that is not done
// yet gives 0 instead of dividing by zero.
float IncrementalJsonParser::Progress() const {
    if (Done()) return 1.0f;
    return text_.empty() ? 0.0f : static_cast<float>(pos_) / static_cast<float>(text_.size());
}

// Stricter than the library's ==, which finds 1 and 1.0 equal: here the stored types must match at
// every level. Objects are compared in iteration order, so the same members in another order count
// as different.
bool IncrementalJsonParser::SameValue(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto ib = b.begin();
        // The sizes are equal by now, so ib cannot run past the end while ia leads the loop.
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameValue(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// ---------------------------------------------------------------- the driver

bool IncrementalJsonParser::Continue(std::chrono::steady_clock::time_point deadline) {
    // The clock is read once per batch of up to 512 tokens. At least one batch runs even when the
    // deadline has already passed, so repeated calls always advance; a call can overrun by a
    // batch, and a long string is a single token. True means finished, whether parsing succeeded
    // or failed.
    while (!Done()) {
        for (int n = 0; n < 512 && Step(); ++n) {
        }
        if (!Done() && std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

// Returns false so that callers can write `return Fail()`. The stacks are emptied together because
// the entries of open_ index into the other two.
bool IncrementalJsonParser::Fail() {
    state_ = State::Failed;
    open_.clear();
    values_.clear();
    keys_.clear();
    return false;
}

void IncrementalJsonParser::SkipSpace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
        ++pos_;
    }
}

// One token; false once done (or failed).
bool IncrementalJsonParser::Step() {
    SkipSpace();
    // '\0' stands in for the end of the text. No state that expects a token accepts it, so
    // truncated text fails; State::End looks at pos_ instead and can tell the end from a real NUL
    // byte.
    const char c = pos_ < text_.size() ? text_[pos_] : '\0';
    switch (state_) {
        // Separate from Value so that "[]" is accepted while "[1,]" is not: after a comma the
        // state is Value, where ']' fails.
        case State::FirstItem:
            if (c == ']') {
                ++pos_;
                CloseContainer();
                return true;
            }
            [[fallthrough]];
        case State::Value:
            switch (c) {
                case '{':
                case '[':
                    ++pos_;
                    return OpenContainer(c == '{');
                case '"': {
                    ++pos_;
                    std::string s;
                    if (!ReadString(s)) return Fail();
                    Finished(Json(std::move(s)));
                    return true;
                }
                case 't': return ReadLiteral("true", Json(true));
                case 'f': return ReadLiteral("false", Json(false));
                case 'n': return ReadLiteral("null", Json(nullptr));
                default:
                    if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber();
                    return Fail();
            }
        // The same split for objects: '}' may follow '{' directly, but not a comma.
        case State::FirstKey:
            if (c == '}') {
                ++pos_;
                CloseContainer();
                return true;
            }
            [[fallthrough]];
        case State::Key:
            if (c != '"') return Fail();
            ++pos_;
            // The key is read straight into its slot on keys_. A half-read key does no harm, since
            // Fail clears the stack.
            if (!ReadString(keys_.emplace_back())) return Fail();
            state_ = State::Colon;
            return true;
        case State::Colon:
            if (c != ':') return Fail();
            ++pos_;
            state_ = State::Value;
            return true;
        case State::AfterItem: {
            const Open& top = open_.back();
            if (c == ',') {
                ++pos_;
                // Each container counts one and each comma one more, so "[1,2,3]" counts 3 and
                // "[]" counts 1. The check comes before the next value is read, which bounds the
                // memory used.
                if (++valueCount_ > limits_.maxValues) return Fail();
                state_ = top.object ? State::Key : State::Value;
                return true;
            }
            if (c != (top.object ? '}' : ']')) return Fail();
            ++pos_;
            CloseContainer();
            return true;
        }
        case State::End:
            // Only space may follow. (The ordinary parser also stops at a NUL byte, but then the
            // limits count what follows it: that rare text is left to it.)
            if (pos_ < text_.size()) return Fail();
            // Success also returns false, which ends the batch in Continue.
            state_ = State::Succeeded;
            return false;
        case State::Succeeded:
        case State::Failed: return false;
    }
    return false;
}

// A depth equal to maxDepth is still allowed. The entry records how tall both stacks are now:
// whatever lies above those marks belongs to this container. In `[1,{"a":2}]` the array starts at
// value 0 and the object at value 1.
bool IncrementalJsonParser::OpenContainer(bool object) {
    if (++depth_ > limits_.maxDepth || ++valueCount_ > limits_.maxValues) return Fail();
    open_.push_back({object, values_.size(), keys_.size()});
    state_ = object ? State::FirstKey : State::FirstItem;
    return true;
}

// Builds the container from the values above its mark, cuts the stacks back to that mark and hands
// the result to Finished as one value of the parent. Only the innermost container can be closed,
// so its items are the topmost ones.
void IncrementalJsonParser::CloseContainer() {
    // A copy, because pop_back destroys the entry.
    const Open top = open_.back();
    open_.pop_back();
    --depth_;
    // In an object this is also the number of keys: a comma or '}' is accepted only after a value,
    // so each key has its value by then.
    const size_t count = values_.size() - top.firstValue;
    Json made;
    if (top.object) {
        made = Json::object();
        auto& members = made.get_ref<Json::object_t&>();
        // A repeated key keeps its first place and takes the last value, as the ordinary parser
        // does. Each key's place is found first (by hashing in a big object, so that one cannot
        // take quadratic time), then the keys and values are moved in.
        const std::string* keys = keys_.data() + top.firstKey;
        // place[i] is the position of member i in the finished object. Keys a, b, a give places 0,
        // 1, 0 and unique = 2.
        std::vector<size_t> place(count);
        size_t unique = 0;
        if (count <= 16) {
            for (size_t i = 0; i < count; ++i) {
                // Finds the first earlier member with the same key; k reaches i when there is
                // none, and the key takes the next free position.
                size_t k = 0;
                while (k < i && keys[k] != keys[i]) ++k;
                place[i] = k < i ? place[k] : unique++;
            }
        } else {
            // The map's keys are views into the strings on keys_, so those strings must stay put
            // until the map is gone; they are moved only in the loop after this block.
            std::unordered_map<std::string_view, size_t> seen;
            seen.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                auto [it, added] = seen.try_emplace(keys[i], unique);
                if (added) ++unique;
                place[i] = it->second;
            }
        }
        members.reserve(unique);
        for (size_t i = 0; i < count; ++i) {
            Json& value = values_[top.firstValue + i];
            // Positions are handed out in order of first appearance, so a new key's place equals
            // the current size and is appended without a lookup. A repeat has a smaller place and
            // only replaces the value: a:1, b:2, a:3 becomes a:3, b:2.
            if (place[i] == members.size()) members.emplace_back(std::move(keys_[top.firstKey + i]), std::move(value));
            else (members.begin() + static_cast<std::ptrdiff_t>(place[i]))->second = std::move(value);
        }
        keys_.resize(top.firstKey);
    } else {
        made = Json::array();
        auto& items = made.get_ref<Json::array_t&>();
        items.reserve(count);
        for (size_t i = 0; i < count; ++i) items.push_back(std::move(values_[top.firstValue + i]));
    }
    // The moved-from items must go before Finished pushes the new container, which then takes
    // their place among the parent's items.
    values_.resize(top.firstValue);
    Finished(std::move(made));
}

// Where every completed value ends up, scalar or container. With nothing open it is the document
// itself; otherwise it waits on values_ until its container closes.
void IncrementalJsonParser::Finished(Json value) {
    if (open_.empty()) {
        doc_ = std::move(value);
        state_ = State::End;
        return;
    }
    values_.push_back(std::move(value));
    state_ = State::AfterItem;
}

// ---------------------------------------------------------------- strings

namespace {

// The value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; ReadString rules the others out.
// For 0xE9 the top bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence starting at `s` (its first byte 0x80 or more), or 0.
size_t Utf8Length(const unsigned char* s, size_t left) {
    // The index is checked before the byte is read, so a sequence cut off by the end of the text
    // yields 0.
    auto in = [&](size_t i, unsigned lo, unsigned hi) { return i < left && s[i] >= lo && s[i] <= hi; };
    const unsigned b = s[0];
    if (b >= 0xC2 && b <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    // After E0 a second byte below A0 would encode a code point that fits in two bytes; such
    // overlong forms are refused. The 90 bound after F0 does the same for four bytes.
    if (b == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    // ED followed by A0 or more would encode a surrogate, which is not valid in UTF-8.
    if (b == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (b == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (b >= 0xF1 && b <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    // Stops at U+10FFFF, the last code point.
    if (b == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;  // 80..C1 and F5..FF never start a sequence
}

}  // namespace

// The rest of a string after its opening quote, into `out`.
bool IncrementalJsonParser::ReadString(std::string& out) {
    // Read as unsigned so that bytes from 0x80 up do not compare as negative where char is signed.
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t n = text_.size();
    // Most strings are plain: find the closing quote first and copy them whole.
    size_t end = pos_;
    while (end < n && s[end] != '"' && s[end] != '\\' && s[end] >= 0x20 && s[end] < 0x80) ++end;
    if (end < n && s[end] == '"') {
        out.assign(text_.data() + pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    // Something other than plain text stopped the scan: keep the part already checked and go on
    // byte by byte from there. If the scan reached the end of the text, the loop is skipped and
    // the string fails as unclosed.
    out.assign(text_.data() + pos_, end - pos_);
    pos_ = end;
    while (pos_ < n) {
        const unsigned char c = s[pos_];
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c < 0x20) return false;  // control characters must be escaped
        if (c >= 0x80) {
            const size_t len = Utf8Length(s + pos_, n - pos_);
            if (len == 0) return false;
            out.append(text_.data() + pos_, len);
            pos_ += len;
            continue;
        }
        if (c != '\\') {
            out += static_cast<char>(c);
            ++pos_;
            continue;
        }
        // A backslash as the last byte has nothing to escape. Past this check pos_ stays at or
        // below n, so the subtractions n - pos_ below cannot wrap.
        if (++pos_ >= n) return false;
        switch (s[pos_++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                // Reads exactly four hex digits and moves past them only if all four are valid.
                auto hex4 = [&](uint32_t& v) {
                    if (n - pos_ < 4) return false;
                    v = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = HexDigit(text_[pos_ + i]);
                        if (d < 0) return false;
                        v = v * 16 + static_cast<uint32_t>(d);
                    }
                    pos_ += 4;
                    return true;
                };
                uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high surrogate needs its low one at once.
                    uint32_t low = 0;
                    if (n - pos_ < 2 || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') return false;
                    pos_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    // A low surrogate without a high one before it is no character.
                    return false;
                }
                AppendUtf8(out, cp);
                break;
            }
            default: return false;
        }
    }
    return false;  // no closing quote
}

// ---------------------------------------------------------------- numbers and literals

bool IncrementalJsonParser::ReadNumber() {
    // The JSON grammar is checked by hand first, because the conversion functions also take forms
    // that JSON forbids, such as "01" or "1.".
    const char* s = text_.data();
    const size_t n = text_.size();
    const size_t start = pos_;
    auto digit = [&](size_t i) { return i < n && s[i] >= '0' && s[i] <= '9'; };
    size_t i = pos_;
    const bool negative = s[i] == '-';
    if (negative) ++i;
    // A leading zero stands alone: "01" ends here as 0, and the next Step fails on the '1'.
    if (i < n && s[i] == '0') {
        ++i;
    } else if (digit(i)) {
        while (digit(i)) ++i;
    } else {
        return Fail();
    }
    bool integer = true;
    if (i < n && s[i] == '.') {
        ++i;
        if (!digit(i)) return Fail();
        while (digit(i)) ++i;
        // A fraction or an exponent makes the number a double even when its value is whole, as in
        // "1.0" or "1e2".
        integer = false;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digit(i)) return Fail();
        while (digit(i)) ++i;
        integer = false;
    }
    pos_ = i;
    const char* first = s + start;
    const char* last = s + i;
    // Integers that fit stay integers (unsigned unless negative); the others are read as doubles.
    if (integer && !negative) {
        // 18446744073709551615 still fits; one more is out of range and falls through to the
        // double below.
        uint64_t u = 0;
        if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
            Finished(Json(static_cast<Json::number_unsigned_t>(u)));
            return true;
        }
    } else if (integer) {
        // Holds down to -9223372036854775808. "-0" also comes this way and becomes the integer 0,
        // while "-0.0" is a double and keeps its sign.
        int64_t v = 0;
        if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
            Finished(Json(static_cast<Json::number_integer_t>(v)));
            return true;
        }
    }
    double d = 0;
    auto r = FloatFromChars(first, last, d);
    // A number beyond a double is refused (as the ordinary parser does); one that rounds to zero
    // is left to the ordinary parser too (the libraries differ in how they report it).
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) return Fail();
    Finished(Json(static_cast<Json::number_float_t>(d)));
    return true;
}

// compare stops at the end of the text, so a cut-off "tru" simply differs. Letters after the word,
// as in "truex", are not looked at here; the next Step fails on them.
bool IncrementalJsonParser::ReadLiteral(std::string_view word, Json value) {
    if (text_.compare(pos_, word.size(), word) != 0) return Fail();
    pos_ += word.size();
    Finished(std::move(value));
    return true;
}

}  // namespace engine
