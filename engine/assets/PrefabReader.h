// Reads prefab and scene documents into scene-object trees.
//
// The document (".prefab.json"; scenes ".scene.json" with "roots": [...] instead of "root"):
//
//   {"format": "wirebuild-prefab", "version": 1,
//    "root": {"name": "level_007", "components": [{"type": "Level", "lowY": 0.5}],
//      "children": [
//        {"name": "Roof", "components": [{"type": "BlockGroup", "playFinishEffect": true}],
//         "children": [
//           {"name": "b0", "tag": "BlockObject", "position": [0, 1, 0],
//            "components": [{"type": "MeshFilter", "mesh": "Mesh/Cube"},
//                           {"type": "BoxCollider", "size": [1, 1, 1]}]}]},
//        {"name": "Sails", "active": false,
//         "components": [{"type": "DynamicBlock", "dynamicActiveChild": {"object": "Sails/Hidden"},
//                         "blockGroup": {"component": "Roof", "type": "BlockGroup"}}]},
//        {"prefab": "Prefab/Level/Common/Flag", "name": "Flag", "position": [3, 0, 0]}]}}
//
// Scene object keys, all optional: "name" (""), "tag" ("Untagged"), "layer" (0..31, 0), "active"
// (true), "position" [x, y, z] (local, 0), "rotation" [x, y, z, w] (local quaternion, identity) or
// "euler" [x, y, z] (local degrees), "scale" [x, y, z] (1), "components", "children", and "prefab":
// a store path whose template is placed here (the other keys then override or add to the copy).
// Components: "type" (the registered type name), "enabled" (true), then fields under their
// reflected names; a field not written keeps the component's default.
// References: {"object": "<path>"} names a scene object by the path of names from the root ("" is
// the root itself; in a scene the first name picks the root); a segment "#3" means the fourth child,
// for names that repeat or hold a "/". {"component": "<path>", "type": "BoxCollider", "index": 1}
// names the second BoxCollider on that object ("type" defaults to the field's type, "index" to 0).
// Assets are named by their store path ("Mesh/Cube"); a field that refers to a template to place
// copies of (an effect, a cell of a list) is a std::shared_ptr<Prefab> and names the prefab's path.
//
// Many similar children (a piece's blocks) may be written as a table instead of one object each:
//
//   "childTable": {"template": {"tag": "BlockObject", "components": [{"type": "MeshFilter", "mesh":
//                   "Mesh/Cube"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
//                  "columns": ["name", "position", "MeshRenderer.material"],
//                  "rows": [["b0", [0, 1, 0], "Material/Block/Roof"], ["b1", [1, 1, 0], "Material/Block/Wall"]]}
//
// Each row is one more child (after those under "children", in row order): the template, with the
// row's values in place of its own for the columns. A column is a scene object key (name, tag,
// layer, active, position, rotation, euler, scale) or "Type.field" (or "Type.enabled") of the first
// component of that type in the template. The template is a scene object without "children",
// "childTable" or "prefab"; a row holds exactly one value per column. Rows count as scene objects
// against the limits, and a problem in a row is named by its row and column.
//
// Reading is all or nothing: malformed JSON, an unknown key, component type or field, a value of the
// wrong type, a dangling reference, a missing asset, a prefab placed inside itself or a limit passed
// fails the whole document with one error naming the file and the place, and leaves nothing behind.
// Every component is created only after the whole tree exists (World::Batch), in document order.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Prefab;

class PrefabReader final : public ReadContext {
public:
    // Problems go to `ctx` (the first one wins); assets are loaded through ctx.Store().
    explicit PrefabReader(AssetLoadContext& ctx) : ctx_(ctx) {}

    // The JSON of a document, checked against the size and nesting limits. None when it fails.
    static std::optional<Json> Parse(std::string_view text, AssetLoadContext& ctx);
    // The limits a document's JSON is held to (two JSON levels for each level of objects).
    static TextLimits JsonLimits(const DocumentLimits& limits);

    // Builds the document's trees in `world` under `parent`. Empty when it fails.
    std::vector<SceneObject*> Build(const Json& doc, World& world, Transform* parent = nullptr);

    // The same in slices (PrefabBuild): Begin checks the document, each Continue reads until the
    // deadline (true once everything is read or reading failed), End gives the trees (empty when
    // reading failed or did not finish, and then nothing of them is left). The document must stay
    // alive until End. Component hooks must be held back meanwhile (World::HookHold or a batch).
    bool Begin(const Json& doc, World& world, Transform* parent = nullptr);
    bool Continue(World& world, std::chrono::steady_clock::time_point deadline);
    std::vector<SceneObject*> End(World& world);
    // How far reading is, 0 to 1.
    float Progress() const;

    // A prefab from a document with one root, built as a template. None when it fails.
    static std::shared_ptr<Prefab> ReadPrefab(const Json& doc, AssetLoadContext& ctx);

    // ReadContext
    SceneObject* ResolveObject(const Json& ref) override;
    Component* ResolveComponent(const Json& ref, const std::type_info& type) override;
    std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::type_info& type) override;
    void Defer(std::function<void()> fixup) override;
    void Error(const std::string& message) override;

private:
    // The columns of one child table, read once for all its rows.
    struct Table {
        struct Column {
            const std::string* key;       // an object key, or the field's name
            int component = -1;           // the template component it sets, -1 for an object key
            const FieldInfo* field = nullptr;  // none for "enabled" and object keys
        };
        // One component of the template as the first row read it. The other rows get its type
        // and a copy of the fields the template sets (no column does) from the first row's
        // component instead of reading the template again; a component whose template fields
        // refer to components (resolved only once the tree is whole) is read again for each row.
        struct Part {
            const TypeInfo* info = nullptr;
            std::vector<const FieldInfo*> fields;
            int enabled = -1;  // the template's "enabled" (0 or 1), -1 when it has none or a column sets it
            bool copied = false;
            Component* first = nullptr;  // the first row's component
            InstanceId firstId = 0;
        };
        const Json* rows = nullptr;
        const Json* tmpl = nullptr;
        std::vector<Column> columns;
        std::vector<std::string> names;  // the columns' own names (keys and fields point in here)
        // The template's own object keys, in the order they are applied (before the columns').
        std::vector<std::pair<std::string_view, const Json*>> placement;
        std::vector<Part> parts;  // empty until the first row's components are read
        int checkedInSlice = -1;  // the slice that last found the first row's components alive
    };
    struct Node {
        const Json* json;
        SceneObject* object;
        int parent;      // node index, -1 for a root
        int index;       // child index under the parent (or root index)
        Table* table = nullptr;  // a child made from a table row:
        int row = -1;            // its row
        InstanceId id = 0;             // the object's, to notice it destroyed between slices
    };
    // An object still to read, or a child table whose rows are still to read.
    struct Pending {
        const Json* json;
        Transform* parent;
        int parentNode;
        int index;
        int depth;
        Table* table = nullptr;
        size_t nextRow = 0;
    };
    enum class Phase { Objects, Components, Fixups, Done };
    struct Fixup {
        int node, component;
        const std::string* field;
        std::function<void()> run;
    };

    bool ReadNode(const Pending& item, World& world);
    bool ReadPlacement(const Json& j, SceneObject& o);
    bool ReadPlacementKey(std::string_view key, const Json& value, SceneObject& o);
    bool ReadComponents(Node& node);
    // A component's fields from its JSON; the template's own when `part` is given (recorded there).
    bool ReadFields(const Json& cj, Component& c, const TypeInfo& info, Table::Part* part);
    // A table row's components after the first row's, copied from that row's.
    bool CopyRowComponents(Node& node);
    bool ReadTableHead(Pending& item);
    bool ReadTableRows(Pending& item, World& world, std::chrono::steady_clock::time_point deadline);
    bool ReadRowPlacement(const Node& node);
    bool ReadRowFields(const Node& node, int component, Component& c, const std::string& typeName);
    SceneObject* FindPath(std::string_view path);
    bool Fail(std::string problem);
    std::string Place() const;
    std::shared_ptr<Asset> LoadFromStore(const std::string& path, const std::type_info& type);
    // Assets named again and again (a material on every block) are looked up in the store once.
    struct LoadedAsset {
        std::string path;
        const std::type_info* type;
        std::shared_ptr<Asset> asset;
    };
    std::vector<LoadedAsset> recentAssets_;
    size_t nextRecent_ = 0;

    AssetLoadContext& ctx_;
    bool scene_ = false;
    std::vector<Node> nodes_;
    std::vector<SceneObject*> roots_;
    std::vector<InstanceId> rootIds_;  // beside roots_: a root destroyed from outside is found by id, not read
    std::vector<Fixup> fixups_;
    int objects_ = 0;
    std::deque<Table> tables_;
    std::vector<Pending> pending_;  // the next on top
    Phase phase_ = Phase::Done;
    size_t nextNode_ = 0, nextFixup_ = 0;
    int objectsExpected_ = 1;
    World* world_ = nullptr;
    // Where reading is, for messages.
    int curNode_ = -1, curComponent_ = -1, curColumn_ = -1;
    int slice_ = 0;  // Continue calls so far: between two, the world may change
    const std::string* curField_ = nullptr;
};

}  // namespace engine
