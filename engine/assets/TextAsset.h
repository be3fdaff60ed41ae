// A text file of the built-in store: ".json" and ".txt" files under Resources/ (the static tables,
// the localized-text table). The text is kept as read; parsing is the reader's business.
#pragma once

#include <string>

#include "engine/scene/Asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    // The whole file, byte for byte (a leading UTF-8 byte-order mark removed).
    const std::string& Text() const { return text_; }
    const std::string& Bytes() const { return text_; }
    size_t Size() const { return text_.size(); }

private:
    std::string text_;
};

}  // namespace engine
