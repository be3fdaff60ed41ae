/*
 * Turns an asset's bytes into a JSON object in two steps, text then shape; a refusal at either
 * puts its reason in the load context.
 */
#include "engine/assets/JsonAssetFile.h"

#include "engine/core/LimitedRead.h"

namespace engine {

std::optional<Json> ParseJsonObject(const std::string& bytes, AssetLoadContext& ctx) {
    std::string problem;
    std::optional<Json> doc = ParseJsonWithin<Json>(bytes, ctx.Settings().text, &problem);
    if (!doc) {
        ctx.Fail(problem);
        return std::nullopt;
    }
    if (!doc->is_object()) {
        ctx.Fail("not a JSON object");
        return std::nullopt;
    }
    return doc;
}

}  // namespace engine
