// Shared by the fuzz targets: component types with every kind of reflected field, a store over a
// small content folder, and quiet logging.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace fuzzkit {

enum class Kind : int { A = 0, B = 1 };

// Documents reach a field only through Reflect, so a new field has to be listed there as well.
// Between them the fields cover plain values, an enum, engine math types, lists, references into
// the scene and a shared asset.
class Part : public engine::Component {
public:
    int count = 0;
    float weight = 1;
    bool flag = false;
    std::string label;
    Kind kind = Kind::A;
    engine::Vector3 offset;
    engine::Quaternion turn;
    engine::Color tint = engine::Color::White();
    std::vector<float> values;
    std::vector<std::string> names;
    // These three are references to things in the scene; Part doesn't own or delete them.
    engine::SceneObject* target = nullptr;
    engine::Transform* anchor = nullptr;
    Part* partner = nullptr;
    std::shared_ptr<engine::TextAsset> text;
    static void Reflect(engine::TypeBuilder<Part>& t) {
        t.Field("count", &Part::count).Field("weight", &Part::weight).Field("flag", &Part::flag)
            .Field("label", &Part::label).Field("kind", &Part::kind).Field("offset", &Part::offset)
            .Field("turn", &Part::turn).Field("tint", &Part::tint).Field("values", &Part::values)
            .Field("names", &Part::names).Field("target", &Part::target).Field("anchor", &Part::anchor)
            .Field("partner", &Part::partner).Field("text", &Part::text);
    }
};

// A derived type, so references by base type are exercised.
class BigPart : public Part {
public:
    // A 64-bit integer, a kind of field that Part itself doesn't have.
    int64_t size = 0;
    static void Reflect(engine::TypeBuilder<BigPart>& t) { t.Base<Part>().Field("size", &BigPart::size); }
};

// Deactivates and re-parents during its creation hook, as level pieces do.
class Shuffler : public engine::Component {
protected:
    // Children a, b, c end up as b, a, c with a inactive. The count check is needed because the
    // second child is fetched without a further test.
    void OnCreate() override {
        engine::Transform& t = GetTransform();
        if (t.ChildCount() > 1) {
            t.GetChild(0)->Owner().SetActive(false);
            t.GetChild(1)->SetAsFirstSibling();
        }
    }
};

// Shared by all inputs of one process, so whatever an input leaves in the world or the store is
// still there for the next.
struct Env {
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetStore> store;
};

// Never destroyed: templates must not be torn down after the engine's own statics are gone.
inline Env& Setup() {
    // The static is only a reference to a heap object, so no destructor runs at exit. The lambda
    // runs on the first call alone; later calls return the same Env.
    static Env& env = *[] {
        Env* made = new Env();
        Env& e = *made;
        engine::Log::SetConsole(false);
        engine::RegisterComponentType<Part>();
        engine::RegisterComponentType<BigPart>();
        engine::RegisterComponentType<Shuffler>();
        // The process id keeps fuzzers running side by side out of each other's files.
        e.root = std::filesystem::temp_directory_path() / ("wirebuild-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(e.root / "Resources/Text");
        std::filesystem::create_directories(e.root / "Resources/Prefab");
        std::ofstream(e.root / "Resources/Text/A.txt") << "a";
        // Inner names Text/A, so loading this prefab brings in a second asset as well.
        std::ofstream(e.root / "Resources/Prefab/Inner.prefab.json")
            << R"({"root": {"name": "Inner", "components": [{"type": "Part", "text": "Text/A"}], "children": [{"name": "c"}]}})";
        // Loop has itself as a child, which a reader can't expand to the end and must cut short.
        std::ofstream(e.root / "Resources/Prefab/Loop.prefab.json") << R"({"root": {"children": [{"prefab": "Prefab/Loop"}]}})";
        e.world = std::make_unique<engine::World>();
        engine::AssetSettings s;
        s.workerThreads = 0;
        s.document.maxObjects = 20000;
        s.document.maxDepth = 64;
        // Limits of 1 MiB for an entry and 4 MiB for the total, so small inputs that unpack to a
        // lot can't use up the fuzzer's memory.
        s.archive.maxEntryBytes = 1 << 20;
        s.archive.maxTotalBytes = 4 << 20;
        e.store = std::make_unique<engine::AssetStore>((e.root / "Resources").string(), (e.root / "data").string(), s);
        return made;
    }();
    return env;
}

}  // namespace fuzzkit
