// Fuzzes the localized-text table reader, then looks texts up in every language.
#include <cstdint>
#include <string>

#include "FuzzRoundTrip.h"
#include "engine/scene/World.h"
#include "game/services/LocalizationManager.h"

using namespace Quillon::Library;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    static engine::World& world = *new engine::World();  // never torn down: the singleton lives in it
    world.MakeCurrent();
    LocalizationManager* m = LocalizationManager::Instance();
    m->LoadLocalizedTextFrom(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (int l = 0; l < static_cast<int>(Language::MAX); ++l) {
        m->SetLanguage(static_cast<Language>(l));
        for (const auto& [id, row] : *m->localizedText) m->GetLocalizedStringWithoutNewLine(id);
        m->GetLocalizedString(0);
    }
    return 0;
}
