// Fills the label on its object with the text of an id, and again whenever the language changes.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace Quillon::Library {

class LocalizedText : public engine::Component {
public:
    int32_t id = 0;
    std::function<void(const std::string&)> textChangedCallback;
    engine::Text* textComponent = nullptr;  // found on its own object when first needed

    static void Reflect(engine::TypeBuilder<LocalizedText>& t);

    // Shows the text of `newId` through the plain label interface (a QuillonText filled this way
    // stays left to right), then tells textChangedCallback.
    void SetText(int32_t newId);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged();
    int token_ = 0;
};

}  // namespace Quillon::Library
