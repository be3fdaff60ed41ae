/*
 * Teaches an asset store to turn a JSON font description into a shared Font. The loader parses the
 * bytes within the text limits of the load settings, checks the document's shape and hands the
 * face patterns, in file order, to Font. A document it rejects is reported through the load
 * context and yields null.
 */
#include "engine/ui/UiAssets.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/core/LimitedRead.h"
#include "engine/ui/Font.h"

namespace engine {

void EnsureUiAssetLoaders(AssetStore& store) {
    // Makes repeated calls harmless: a store that already has the extension is left alone.
    for (const AssetLoader& l : store.Loaders())
        if (l.extension == ".font.json") return;
    store.RegisterLoader<Font>(".font.json", [](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<Font> {
        std::string problem;
        auto parsed = ParseJsonWithin<nlohmann::json>(bytes, ctx.Settings().text, &problem);
        if (!parsed || !parsed->is_object()) {
            ctx.Fail(parsed ? "not a JSON object" : problem);
            return nullptr;
        }
        nlohmann::json& doc = *parsed;
        if (!doc.contains("faces") || !doc["faces"].is_array() || doc["faces"].empty()) {
            ctx.Fail("a font needs a non-empty \"faces\" array of fontconfig patterns", "/faces");
            return nullptr;
        }
        std::vector<std::string> patterns;
        for (size_t i = 0; i < doc["faces"].size(); ++i) {
            const auto& f = doc["faces"][i];
            if (!f.is_string()) {
                // The second argument locates the culprit: a number in third place is reported at
                // /faces/2.
                ctx.Fail("a face must be a text", "/faces/" + std::to_string(i));
                return nullptr;
            }
            patterns.push_back(f.get<std::string>());
        }
        return Font::FromPatterns(patterns);
    });
}

}  // namespace engine
