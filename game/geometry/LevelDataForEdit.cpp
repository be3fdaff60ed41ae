/*
 * Reads, writes and keeps the level description as JSON. FromJson walks the levels and their
 * objects through a Reader, which returns an empty or zero value for a member it cannot use and
 * remembers where the first such member was; ToJson writes the same members back. Instance loads
 * the asset once into the object held by Kept, and SetInstance replaces that object. A read can
 * give both data and a problem, so callers have to look at each.
 */
#include "game/geometry/LevelDataForEdit.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"

using Json = nlohmann::ordered_json;

namespace {

// Reads what is there; `bad` collects the first member of the wrong kind.
struct Reader {
    std::string bad;
    // Keeps the first path alone, for instance "/aryLevel/0/aryObject/2/p/x". `where` is the path
    // of the enclosing object and is an empty string at the top level.
    void Note(const std::string& where) {
        if (bad.empty()) bad = where;
    }
    std::string Text(const Json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return {};
        if (!it->is_string()) {
            Note(where + "/" + key);
            return {};
        }
        return it->get<std::string>();
    }
    float Number(const Json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return 0.0f;
        if (!it->is_number()) {
            Note(where + "/" + key);
            return 0.0f;
        }
        const double d = it->get<double>();
        // Tested after narrowing, since a number such as 1e300 is finite as a double but does not
        // fit a float.
        if (!std::isfinite(static_cast<float>(d))) {
            Note(where + "/" + key);
            return 0.0f;
        }
        return static_cast<float>(d);
    }
    // The pointer leads into the parsed document and holds only while that lives unchanged. Null
    // stands for a missing member as well as for one of the wrong kind; only the latter is noted.
    const Json* Object(const Json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return nullptr;
        if (!it->is_object()) {
            Note(where + "/" + key);
            return nullptr;
        }
        return &*it;
    }
    engine::Vector3 Vec3(const Json& o, const char* key, const std::string& where) {
        const Json* v = Object(o, key, where);
        if (!v) return {};
        const std::string at = where + "/" + key;
        return {Number(*v, "x", at), Number(*v, "y", at), Number(*v, "z", at)};
    }
    engine::Vector2 Vec2(const Json& o, const char* key, const std::string& where) {
        const Json* v = Object(o, key, where);
        if (!v) return {};
        const std::string at = where + "/" + key;
        return {Number(*v, "x", at), Number(*v, "y", at)};
    }
    // An element that is not an object is noted and left out, so the result can be shorter than
    // the JSON array: of an object, a 5 and another object, `each` gets the first and third, with
    // paths ending in /0 and /2.
    template <typename Fn> void Array(const Json& o, const char* key, const std::string& where, Fn each) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return;
        if (!it->is_array()) {
            Note(where + "/" + key);
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string at = where + "/" + key + "/" + std::to_string(i);
            if (!(*it)[i].is_object()) {
                Note(at);
                continue;
            }
            each((*it)[i], at);
        }
    }
};

Json V3(engine::Vector3 v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

}  // namespace

std::optional<LevelDataForEdit> LevelDataForEdit::FromJson(std::string_view text, std::string* problem) {
    std::string refused;
    // Parsing is held to the text limits in force. When it gives nothing, `refused` is handed on
    // as the problem.
    std::optional<Json> parsed = engine::ParseJsonWithin<Json>(text, engine::ReadLimits::Current().text, &refused);
    if (!parsed || !parsed->is_object()) {
        if (problem) *problem = parsed ? "not a JSON object" : refused;
        return std::nullopt;
    }
    const Json& doc = *parsed;
    LevelDataForEdit out;
    Reader r;
    r.Array(doc, "aryLevel", "", [&](const Json& lv, const std::string& at) {
        Level level;
        level.name = r.Text(lv, "name", at);
        r.Array(lv, "aryObject", at, [&](const Json& po, const std::string& pat) {
            LevelObject o;
            o.n = r.Text(po, "n", pat);
            o.v = r.Text(po, "v", pat);
            o.p = r.Vec3(po, "p", pat);
            o.r = r.Vec3(po, "r", pat);
            o.l = r.Vec3(po, "l", pat);
            o.s = r.Vec2(po, "s", pat);
            level.aryObject.push_back(std::move(o));
        });
        out.aryLevel.push_back(std::move(level));
    });
    // Written on success too: it is emptied after a read without complaints, so a caller may reuse
    // one string for several reads.
    if (problem) *problem = r.bad.empty() ? std::string() : "a member of the wrong kind at " + r.bad;
    return out;
}

std::string LevelDataForEdit::ToJson() const {
    // Made an array explicitly, because a default Json is null and an empty level list would be
    // written as null instead of [].
    Json levels = Json::array();
    for (const Level& level : aryLevel) {
        Json objects = Json::array();
        for (const LevelObject& o : level.aryObject)
            objects.push_back(Json{{"n", o.n}, {"v", o.v}, {"p", V3(o.p)}, {"r", V3(o.r)}, {"l", V3(o.l)},
                                   {"s", Json{{"x", o.s.x}, {"y", o.s.y}}}});
        levels.push_back(Json{{"name", level.name}, {"aryObject", std::move(objects)}});
    }
    // dump() throws when a string is not valid UTF-8, so names put into the description by tools
    // must be.
    return Json{{"aryLevel", std::move(levels)}}.dump();
}

std::unique_ptr<LevelDataForEdit>& LevelDataForEdit::Kept() {
    // Created on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static std::unique_ptr<LevelDataForEdit> kept;
    return kept;
}

// Destroys the previous description, so references taken earlier from Instance, or into its
// aryLevel, must not be used afterwards.
void LevelDataForEdit::SetInstance(LevelDataForEdit data) { Kept() = std::make_unique<LevelDataForEdit>(std::move(data)); }

LevelDataForEdit& LevelDataForEdit::Instance() {
    auto& kept = Kept();
    if (kept) return *kept;
    // An empty description is kept before loading, so the exits below have something to return and
    // a failed load is not tried again on the next call.
    kept = std::make_unique<LevelDataForEdit>();
    engine::AssetStore* store = engine::AssetStore::Current();
    std::shared_ptr<engine::TextAsset> text = store ? store->Load<engine::TextAsset>(PATH) : nullptr;
    if (!text) {
        // A file that is there but refused has logged its own error.
        if (!store || !store->LastFailureReported())
            engine::Log::Warning("[LevelDataForEdit] {0} is missing: no stored levels", PATH);
        return *kept;
    }
    std::string problem;
    // The two tests are independent: a description with a member of the wrong kind is used and
    // still reported, while text that is not a JSON object leaves the empty one in place.
    if (auto data = FromJson(text->Text(), &problem)) *kept = std::move(*data);
    if (!problem.empty()) engine::Log::Error("[LevelDataForEdit] {0}: {1}", PATH, problem);
    return *kept;
}
