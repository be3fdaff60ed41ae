// Sections: parsing (limits, JSON errors as line and column) · building (objects, then components,
// then component references) · references and assets · places for messages.
#include "engine/assets/PrefabReader.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/assets/AssetPath.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/detail/TemplateSpace.h"
#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string LineAndColumn(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    int line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {0}, column {1}", line, column);
}

// At most nine digits, so the largest index is 999999999 and the std::stoi and std::stoul calls on
// it cannot overflow. An empty string is refused, which leaves a bare "#" to be looked up as a
// name.
bool IsDigits(std::string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The first number in a value (itself, or an element of a list) too large for a float, as the file
// wrote it; empty when there is none. Such a value has the right shape and the wrong size, and is
// named so.
template <typename J> std::string NumberTooLarge(const J& v) {
    // The comparison is negated so that a NaN counts as too large as well. 1e39 is caught, since a
    // float ends near 3.4e38.
    auto tooLarge = [](const J& x) {
        return x.is_number_float() && !(std::fabs(x.template get<double>()) <= std::numeric_limits<float>::max());
    };
    if (tooLarge(v)) return v.dump();
    if (v.is_array())
        for (const J& x : v)
            if (tooLarge(x)) return x.dump();
    return {};
}

// Why a component field refused its value.
template <typename J> std::string FieldProblem(std::string_view field, std::string_view type, const J& v) {
    if (std::string big = NumberTooLarge(v); !big.empty())
        return fmt::format("the field \"{0}\" of {1} holds {2}, a number too large for it", field, type, big);
    return fmt::format("the field \"{0}\" of {1} has a value of the wrong type", field, type);
}

// One step of an object path: "#k" is the k-th child, anything else the first child of that name.
Transform* Step(const Transform& t, std::string_view segment) {
    // The index counts from zero, so "#2" is the third child. This form is tried before names, so
    // a child actually named "#2" is not found by that name.
    if (segment.size() > 1 && segment[0] == '#' && IsDigits(segment.substr(1))) {
        int index = std::stoi(std::string(segment.substr(1)));
        return t.GetChild(index);
    }
    for (Transform* c : t.Children())
        if (c->Owner().Name() == segment) return c;
    return nullptr;
}

// ReadNode and ReadTableHead refuse keys outside this list, so a misspelt key fails the load
// instead of being ignored. A new placement key has to be added here, in PLACEMENT_KEYS and in
// NAMES of ReadPlacementKey.
constexpr std::string_view OBJECT_KEYS[] = {"name",  "tag",   "layer",      "active",   "position", "rotation",
                                           "euler", "scale", "components", "children", "prefab", "childTable"};
// The keys a table column may set on the object itself.
constexpr std::string_view PLACEMENT_KEYS[] = {"name", "tag", "layer", "active", "position", "rotation", "euler", "scale"};

}  // namespace

// ---------------------------------------------------------------- parsing

TextLimits PrefabReader::JsonLimits(const DocumentLimits& lim) {
    // Two levels of JSON per level of objects ("children": [ {...} ]) plus room for field values.
    TextLimits json;
    json.maxBytes = lim.maxBytes;
    // With a maxDepth of 64 the JSON may nest 160 levels. ReadNode still checks the depth of the
    // objects themselves.
    json.maxDepth = lim.maxDepth * 2 + 32;
    json.maxValues = lim.maxValues;
    return json;
}

// PrefabBuild may run this on a thread of its own, so it has to keep to the text and the context
// and leave the world and the reader alone.
std::optional<Json> PrefabReader::Parse(std::string_view text, AssetLoadContext& ctx) {
    const DocumentLimits& lim = ctx.Settings().document;
    if (text.size() > lim.maxBytes) {
        ctx.Fail(fmt::format("the document is {0} bytes, more than the limit of {1}", text.size(), lim.maxBytes));
        return std::nullopt;
    }
    // The limits are checked on the raw text because Json::parse builds the whole tree in memory
    // before anything could look at its depth or size.
    if (auto bad = CheckJsonText(text, JsonLimits(lim))) {
        ctx.Fail("the document is refused: " + *bad);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the reason.
        size_t colon = what.find(": ");
        // The cut drops the library's own position along with its prefix; the place comes from
        // LineAndColumn instead.
        ctx.Fail("not valid JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)),
                 LineAndColumn(text, e.byte));
    } catch (const std::exception& e) {
        // Anything else thrown while parsing, such as running out of memory, also ends as a failed
        // load and not as an exception in the caller.
        ctx.Fail(std::string("not valid JSON: ") + e.what());
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- building

std::shared_ptr<Prefab> PrefabReader::ReadPrefab(const Json& doc, AssetLoadContext& ctx) {
    // A scene document with only "roots" is refused here, because a prefab has a single root. A
    // document that is no object at all passes on to Begin, which has its own message for it.
    if (doc.is_object() && !doc.contains("root")) {
        ctx.Fail("a prefab needs a \"root\" object", "/");
        return nullptr;
    }
    auto space = Prefab::Space();
    PrefabReader reader(ctx);
    std::vector<SceneObject*> roots = reader.Build(doc, space->GetWorld());
    if (roots.empty()) return nullptr;
    // Begin prefers "root" over "roots", so after the check above the list holds exactly one
    // object.
    return Prefab::Adopt(std::move(space), roots.front());
}

std::vector<SceneObject*> PrefabReader::Build(const Json& doc, World& world, Transform* parent) {
    // The batch is destroyed only after End has returned, so a failed tree is removed while hooks
    // are still held back, which End counts on.
    World::Batch batch(world);
    // This deadline never passes, so one call to Continue reads everything.
    if (Begin(doc, world, parent)) Continue(world, std::chrono::steady_clock::time_point::max());
    return End(world);
}

// Checks the top level and queues the roots without making an object. The reader keeps pointers
// into `doc` from here until End, so the document must neither move nor go in between. After
// false, the context holds the reason.
bool PrefabReader::Begin(const Json& doc, World& world, Transform* parent) {
    nodes_.clear();
    roots_.clear();
    rootIds_.clear();
    fixups_.clear();
    tables_.clear();
    pending_.clear();
    recentAssets_.clear();
    objects_ = 0;
    scene_ = false;
    phase_ = Phase::Objects;
    nextNode_ = nextFixup_ = 0;
    world_ = &world;
    // Places are written out here because no node exists yet for Place to walk. Setting the phase
    // to Done keeps a later Continue from reading anything.
    auto fail = [&](std::string problem, std::string place) {
        ctx_.Fail(std::move(problem), std::move(place));
        phase_ = Phase::Done;
        return false;
    };
    if (!doc.is_object()) return fail("a document must be a JSON object", "/");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "format" && k != "version" && k != "root" && k != "roots")
            return fail("unknown key \"" + k + "\"", "/" + k);
    }
    // Both "format" and "version" may be absent; they are checked only when the document has them.
    // A version written as 1.0 is refused, since it is not an integer.
    if (auto f = doc.find("format"); f != doc.end()) {
        if (!f->is_string() || (*f != "wirebuild-prefab" && *f != "wirebuild-scene"))
            return fail("not a wirebuild prefab or scene document", "/format");
    }
    if (auto v = doc.find("version"); v != doc.end()) {
        if (!v->is_number_integer() || v->get<long long>() != 1) return fail("unsupported version", "/version");
    }
    std::vector<const Json*> rootJson;
    if (auto r = doc.find("root"); r != doc.end()) {
        rootJson.push_back(&*r);
    } else if (auto rs = doc.find("roots"); rs != doc.end()) {
        if (!rs->is_array()) return fail("\"roots\" must be a list", "/roots");
        // Decides how FindPath reads the start of a path and how Place writes it. An empty "roots"
        // list is accepted and gives an empty result without a failure, so a caller tells the two
        // apart by the context.
        scene_ = true;
        for (const Json& r : *rs) rootJson.push_back(&r);
    } else {
        return fail("the document has no \"root\" or \"roots\"", "/");
    }
    // Read in document order: the stack's top is the next object.
    for (size_t i = rootJson.size(); i-- > 0;) pending_.push_back({rootJson[i], parent, -1, static_cast<int>(i), 1});
    return true;
}

// Returns false when time ran out and the call must be repeated, true when reading has ended, by
// success or by failure; End tells which. Where to resume is kept in phase_, pending_, nextNode_
// and nextFixup_.
bool PrefabReader::Continue(World& world, std::chrono::steady_clock::time_point deadline) {
    // Numbers the slice, so CopyRowComponents can check a table's first row once per call instead
    // of once per row.
    ++slice_;
    // The clock is read every few objects: reading it costs more than a small object.
    int sinceLook = 0;
    // The first 63 items of a call never look at the clock, so even a deadline already past lets a
    // call make progress. The count runs on from one phase to the next.
    auto late = [&] {
        if (++sinceLook < 64) return false;
        sinceLook = 0;
        return std::chrono::steady_clock::now() >= deadline;
    };
    bool ok = !ctx_.Failed();
    // Objects first, so object references resolve at once...
    while (ok && phase_ == Phase::Objects) {
        if (pending_.empty()) {
            phase_ = Phase::Components;
            break;
        }
        // This reference stays valid through ReadTableRows because reading rows pushes nothing
        // onto pending_.
        Pending& top = pending_.back();
        if (top.table) {
            ok = ReadTableRows(top, world, deadline);
            // A table stays on top of the stack across slices until its last row is read; one
            // without rows is popped at once.
            if (ok && top.nextRow >= top.table->rows->size()) pending_.pop_back();
            if (ok && std::chrono::steady_clock::now() >= deadline) return false;
            continue;
        }
        // Copied and popped before the call, because ReadNode pushes children onto pending_, which
        // can move its elements.
        Pending item = top;
        pending_.pop_back();
        ok = ReadNode(item, world);
        if (ok && late()) return false;
    }
    // ... then components ...
    while (ok && phase_ == Phase::Components) {
        if (nextNode_ >= nodes_.size()) {
            phase_ = Phase::Fixups;
            break;
        }
        // nodes_ no longer grows in this phase, so the reference passed on stays valid while the
        // components are read.
        ok = ReadComponents(nodes_[nextNode_++]);
        if (ok && late()) return false;
    }
    // ... and component references once every component exists.
    while (ok && phase_ == Phase::Fixups) {
        if (nextFixup_ >= fixups_.size()) {
            phase_ = Phase::Done;
            break;
        }
        Fixup& f = fixups_[nextFixup_++];
        // Restores the place where the fixup was deferred, so a dangling reference is reported at
        // the field that holds it and not at the last component read.
        curNode_ = f.node;
        curComponent_ = f.component;
        curField_ = f.field;
        f.run();
        ok = !ctx_.Failed();
        if (ok && late()) return false;
    }
    // The first failure ends all phases; End then removes what was made.
    if (!ok) phase_ = Phase::Done;
    return phase_ == Phase::Done;
}

// Objects fill the first half, components the next 0.4 and fixups the last 0.1. With 30 of 120
// nodes given their components the result is 0.5 + 0.4 * 0.25 = 0.6.
float PrefabReader::Progress() const {
    switch (phase_) {
        // The expected number grows as child lists and tables are found, so it is an estimate and
        // the value can drop. Dividing by at least objects_ + 1 keeps the fraction below 1 when
        // more objects turn up than were expected.
        case Phase::Objects: return 0.5f * static_cast<float>(objects_) / static_cast<float>(std::max(objectsExpected_, objects_ + 1));
        case Phase::Components:
            return 0.5f + 0.4f * static_cast<float>(nextNode_) / static_cast<float>(std::max<size_t>(nodes_.size(), 1));
        case Phase::Fixups:
            return 0.9f + 0.1f * static_cast<float>(nextFixup_) / static_cast<float>(std::max<size_t>(fixups_.size(), 1));
        case Phase::Done: return 1.0f;
    }
    return 1.0f;
}

// Closes every read, whether it finished, failed or was dropped half way, and lets go of the
// pointers into the document. The tree is handed over whole or removed.
std::vector<SceneObject*> PrefabReader::End(World& world) {
    curNode_ = curComponent_ = curColumn_ = -1;
    // curField_ may point at a key inside the document or a name inside a table, and both can be
    // gone after this call.
    curField_ = nullptr;
    fixups_.clear();
    tables_.clear();
    pending_.clear();
    recentAssets_.clear();
    // A read dropped before its last phase counts as a failure, even if nothing in the document
    // was wrong.
    if (ctx_.Failed() || phase_ != Phase::Done) {
        if (!ctx_.Failed()) ctx_.Fail("the document was left half read");
        // No component was created yet (its hooks are held back), so this runs no hooks.
        for (size_t i = 0; i < roots_.size(); ++i)
            if (world.FindObject(rootIds_[i]) == roots_[i]) world.DestroyImmediate(roots_[i]);
        roots_.clear();
    }
    rootIds_.clear();
    nodes_.clear();
    phase_ = Phase::Done;
    // The list is moved out, so a second End returns an empty one and leaves the tree alone.
    // PrefabBuild relies on this when it is dropped in its hooks stage.
    return std::move(roots_);
}

// Makes one object and sets its placement, then queues its children. Components wait for the next
// phase, when every object has its name and can be found by path.
bool PrefabReader::ReadNode(const Pending& item, World& world) {
    const Json& j = *item.json;
    Transform* parent = item.parent;
    const int parentNode = item.parentNode, index = item.index, depth = item.depth;
    // The world may have changed between slices, so the parent is looked up by id and compared
    // before its transform is used.
    if (parentNode >= 0 && world.FindObject(nodes_[static_cast<size_t>(parentNode)].id) != nodes_[static_cast<size_t>(parentNode)].object)
        return Fail("the tree being built was changed from outside");
    // The node goes in before the object is checked, so that a failure in the checks below can
    // already name this place.
    nodes_.push_back({&j, nullptr, parentNode, index});
    // Kept as an index because nodes_ may move its elements as it grows.
    const int me = static_cast<int>(nodes_.size()) - 1;
    curNode_ = me;
    const DocumentLimits& lim = ctx_.Settings().document;
    if (!j.is_object()) return Fail("a scene object must be a JSON object");
    if (depth > lim.maxDepth) return Fail(fmt::format("scene objects nest deeper than {0}", lim.maxDepth));
    // Counted before the object is made, so the one over the limit never enters the world. A root
    // has depth 1 in the check above.
    if (++objects_ > lim.maxObjects) return Fail(fmt::format("more than {0} scene objects", lim.maxObjects));
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (std::string_view k : OBJECT_KEYS) known = known || it.key() == k;
        if (!known) return Fail("unknown key \"" + it.key() + "\" of a scene object");
    }

    SceneObject* o = nullptr;
    if (auto p = j.find("prefab"); p != j.end()) {
        if (!p->is_string()) return Fail("\"prefab\" must be a store path");
        const std::string path = p->get<std::string>();
        // The path is checked before the store is asked for it, and the message shows it through
        // PrintablePath because it has just been refused.
        if (auto bad = CheckRelativePath(path)) return Fail("the prefab path \"" + PrintablePath(path) + "\" is refused: " + *bad);
        AssetStore* store = ctx_.Store();
        if (!store) return Fail("no asset store to place the prefab \"" + path + "\" from");
        // A prefab that contains itself, directly or through another one, is found here while its
        // own load is still running; without this the loads would nest without end.
        if (store->IsLoading(path)) return Fail("the prefab \"" + path + "\" is placed inside itself");
        if (store->LoadingDepth() >= lim.maxNesting)
            return Fail(fmt::format("prefabs are placed inside each other deeper than {0}", lim.maxNesting));
        std::shared_ptr<Prefab> inner = store->Load<Prefab>(path);
        if (!inner || !inner->Root()) {
            if (!inner && store->LastFailureReported()) {
                // The store has logged why the inner prefab failed, so this load fails without a
                // second message.
                ctx_.FailAlreadyReported();
                return false;
            }
            return Fail("the prefab \"" + path + "\" does not exist");
        }
        // The template is counted before it is copied, so one that would break the limit is
        // refused while nothing of it is in the world.
        int count = 0;
        std::vector<const Transform*> stack{&inner->Root()->GetTransform()};
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            ++count;
            for (Transform* c : t->Children()) stack.push_back(c);
        }
        // This node was counted once above: a prefab of 5 objects adds 4 here, 5 in all.
        objects_ += count - 1;
        if (objects_ > lim.maxObjects) return Fail(fmt::format("more than {0} scene objects", lim.maxObjects));
        // The other keys of this node then apply to the copy's root, so a "position" beside
        // "prefab" overrides the template's, and a key left out keeps it.
        o = inner->Instantiate(world, parent);
    } else {
        o = world.CreateObject("", parent);
    }
    nodes_[me].object = o;
    nodes_[me].id = o->GetInstanceId();
    if (parentNode < 0) {
        // The id is kept beside the pointer so that End can tell whether the root is still the
        // same live object before destroying it.
        roots_.push_back(o);
        rootIds_.push_back(nodes_[me].id);
    }
    if (!ReadPlacement(j, *o)) return false;

    // Only the shape is checked now; ReadComponents depends on it when it walks the list later.
    if (auto c = j.find("components"); c != j.end() && !c->is_array()) return Fail("\"components\" must be a list");
    // The children after this object, the table's rows after the children.
    int k = 0;
    auto ch = j.find("children");
    if (ch != j.end() && !ch->is_array()) return Fail("\"children\" must be a list");
    // Row indexes continue after the listed children: with 3 children, the first row gets index 3.
    if (ch != j.end()) k = static_cast<int>(ch->size());
    if (auto t = j.find("childTable"); t != j.end()) {
        curNode_ = me;
        Pending table{&*t, &o->GetTransform(), me, k, depth + 1};
        if (!ReadTableHead(table)) return false;
        // Pushed before the children, so it lies beneath them and its rows are made only after
        // every child and its whole subtree.
        pending_.push_back(table);
    }
    // Pushed last to first, which leaves the first child on top. Each child's subtree is finished
    // before its next sibling starts.
    if (ch != j.end())
        for (size_t i = ch->size(); i-- > 0;)
            pending_.push_back({&(*ch)[i], &o->GetTransform(), me, static_cast<int>(i), depth + 1});
    objectsExpected_ += static_cast<int>(ch != j.end() ? ch->size() : 0);
    return true;
}

// Checks everything that is the same for all rows and resolves the columns once, so ReadTableRows
// only has to check each row's values. On success it fills in `item.table`, by which Continue
// tells a table from an object.
bool PrefabReader::ReadTableHead(Pending& item) {
    const Json& t = *item.json;
    const int depth = item.depth;
    // curField_ is a pointer to a string, so the name must outlive this call; it makes the
    // messages below end in "/childTable".
    static const std::string CHILD_TABLE = "childTable";
    curField_ = &CHILD_TABLE;
    if (!t.is_object()) return Fail("a child table must be {\"template\": {...}, \"columns\": [...], \"rows\": [...]}");
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it.key() != "template" && it.key() != "columns" && it.key() != "rows")
            return Fail("unknown key \"" + it.key() + "\" of a child table");
    auto tj = t.find("template"), cj = t.find("columns"), rj = t.find("rows");
    if (tj == t.end() || !tj->is_object()) return Fail("a child table needs a \"template\" scene object");
    if (cj == t.end() || !cj->is_array()) return Fail("a child table needs its \"columns\" as a list");
    if (rj == t.end() || !rj->is_array()) return Fail("a child table needs its \"rows\" as a list");
    const DocumentLimits& lim = ctx_.Settings().document;
    // All rows lie at the same depth, so a single check covers them.
    if (depth > lim.maxDepth) return Fail(fmt::format("scene objects nest deeper than {0}", lim.maxDepth));
    const Json& tmpl = *tj;
    for (auto it = tmpl.begin(); it != tmpl.end(); ++it) {
        const std::string& key = it.key();
        // With these keys a row could stand for more than one object, and counting rows as
        // objects, as done below and in ReadTableRows, would no longer hold.
        if (key == "children" || key == "childTable" || key == "prefab")
            return Fail("a child table's template cannot have \"" + key + "\"");
        bool known = false;
        for (std::string_view k : OBJECT_KEYS) known = known || key == k;
        if (!known) return Fail("unknown key \"" + key + "\" of a child table's template");
    }
    auto comps = tmpl.find("components");
    if (comps != tmpl.end() && !comps->is_array()) return Fail("the template's \"components\" must be a list");

    // Pending items and nodes keep pointers to this table, so tables_ must not move its elements
    // when another table is added.
    Table& table = tables_.emplace_back();
    table.rows = &*rj;
    table.names.reserve(cj->size());
    for (const Json& c : *cj) {
        if (!c.is_string()) return Fail("a child table's columns must be names");
        table.names.push_back(c.get<std::string>());
    }
    // From here on columns point into table.names, which is why the names are all stored first and
    // must not change afterwards.
    TypeRegistry& types = TypeRegistry::Instance();
    for (size_t i = 0; i < table.names.size(); ++i) {
        const std::string& name = table.names[i];
        for (size_t e = 0; e < i; ++e)
            if (table.names[e] == name) return Fail("the column \"" + name + "\" appears twice");
        Table::Column col;
        const size_t dot = name.find('.');
        if (dot == std::string::npos) {
            bool placement = false;
            for (std::string_view k : PLACEMENT_KEYS) placement = placement || name == k;
            // A name without a dot sets the object itself, so only placement keys will do;
            // "components" or "children" as a column is refused.
            if (!placement) return Fail("the column \"" + name + "\" is neither an object key nor \"Type.field\"");
            col.key = &name;
            table.columns.push_back(col);
            continue;
        }
        // Split at the first dot: "Type.a.b" asks for the field "a.b" of Type.
        const std::string typeName = name.substr(0, dot);
        const TypeInfo* info = types.Find(typeName);
        if (!info) return Fail("unknown component type \"" + typeName + "\" in the column \"" + name + "\"");
        // Finds the first component of that type in the template; a second one of the same type
        // cannot be reached by a column. `k` counts every entry, so the index matches the position
        // ReadComponents counts.
        int index = -1, k = 0;
        if (comps != tmpl.end())
            for (const Json& comp : *comps) {
                auto ty = comp.is_object() ? comp.find("type") : comp.end();
                if (ty != comp.end() && ty->is_string() && ty->get_ref<const std::string&>() == typeName) {
                    index = k;
                    break;
                }
                ++k;
            }
        if (index < 0) return Fail("the column \"" + name + "\" names a component the template does not have");
        col.component = index;
        col.key = &name;  // the field's name follows the dot
        // "enabled" is not a registered field. A column with a component but no field stands for
        // it, and ReadRowFields and ReadFields test for exactly that.
        if (name.compare(dot + 1, std::string::npos, "enabled") != 0) {
            col.field = info->FindField(std::string_view(name).substr(dot + 1));
            if (!col.field) return Fail("unknown field \"" + name.substr(dot + 1) + "\" of " + typeName + " in the columns");
        }
        table.columns.push_back(col);
    }
    // ReadTableRows counts its rows without comparing them with the limit, so the whole table is
    // checked here before any row is made. With 99000 objects, a limit of 100000 and 2000 rows, it
    // is refused. The sum is taken as long long so it cannot overflow an int.
    if (objects_ + static_cast<long long>(rj->size()) > lim.maxObjects)
        return Fail(fmt::format("more than {0} scene objects", lim.maxObjects));
    table.tmpl = &tmpl;
    // The template's placement values are looked up once and kept as a list, which saves searching
    // the template for every row.
    for (std::string_view key : PLACEMENT_KEYS) {
        auto v = tmpl.find(key);
        if (v == tmpl.end()) continue;
        // A rotation, when there is one, wins over euler angles.
        if (key == "euler" && tmpl.contains("rotation")) continue;
        table.placement.emplace_back(key, &*v);
    }
    item.table = &table;
    item.nextRow = 0;
    objectsExpected_ += static_cast<int>(rj->size());
    nodes_.reserve(nodes_.size() + rj->size());
    curField_ = nullptr;
    return true;
}

// Makes rows until they run out or the deadline passes, and returns true in both cases; the caller
// compares nextRow with the number of rows. False means a failure.
bool PrefabReader::ReadTableRows(Pending& item, World& world, std::chrono::steady_clock::time_point deadline) {
    Table& table = *item.table;
    const int parentNode = item.parentNode;
    // One check per call is enough, because nothing else changes the world during a slice.
    if (world.FindObject(nodes_[static_cast<size_t>(parentNode)].id) != nodes_[static_cast<size_t>(parentNode)].object)
        return Fail("the tree being built was changed from outside");
    const size_t rows = table.rows->size();
    for (int n = 0; item.nextRow < rows; ++n) {
        if (n == 64) {
            // The clock is read after every 64 rows and before the next one is taken, so nextRow
            // still names the first unread row when this returns.
            if (std::chrono::steady_clock::now() >= deadline) return true;
            n = 0;
        }
        const size_t r = item.nextRow++;
        const Json& row = (*table.rows)[r];
        // The node's JSON is the shared template, where ReadComponents finds the component list;
        // the row number leads to the values that are its own.
        nodes_.push_back({table.tmpl, nullptr, parentNode, item.index + static_cast<int>(r), &table, static_cast<int>(r)});
        curNode_ = static_cast<int>(nodes_.size()) - 1;
        curField_ = nullptr;
        ++objects_;
        // The exact length matters: ReadRowPlacement and ReadRowFields index the row by column
        // without a further check.
        if (!row.is_array() || row.size() != table.columns.size())
            return Fail(fmt::format("a row must be a list of {0} values, one per column", table.columns.size()));
        SceneObject* o = world.CreateObject("", item.parent);
        nodes_.back().object = o;
        nodes_.back().id = o->GetInstanceId();
        // The template's values go first so that the row's own can override them. A row with an
        // "euler" column therefore wins over a "rotation" in the template.
        for (const auto& [key, v] : table.placement)
            if (!ReadPlacementKey(key, *v, *o)) return false;
        curField_ = nullptr;
        if (!ReadRowPlacement(nodes_.back())) return false;
    }
    curField_ = nullptr;
    return true;
}

bool PrefabReader::ReadRowPlacement(const Node& node) {
    const Table& table = *node.table;
    const Json& row = (*table.rows)[static_cast<size_t>(node.row)];
    for (size_t c = 0; c < table.columns.size(); ++c) {
        // Component columns wait for ReadRowFields, as no component exists in this phase. The rest
        // apply from left to right, so of a "rotation" and an "euler" column the later one stands.
        if (table.columns[c].component >= 0) continue;
        curColumn_ = static_cast<int>(c);
        if (!ReadPlacementKey(*table.columns[c].key, row[c], *node.object)) return false;
    }
    curColumn_ = -1;
    return true;
}

// Keys are applied in the order of PLACEMENT_KEYS, whatever their order in the document. One that
// is absent leaves the object as it is, which lets a placed prefab keep its own values.
bool PrefabReader::ReadPlacement(const Json& j, SceneObject& o) {
    for (std::string_view key : PLACEMENT_KEYS) {
        auto v = j.find(key);
        if (v == j.end()) continue;
        // A rotation, when there is one, wins over euler angles.
        if (key == "euler" && j.contains("rotation")) continue;
        if (!ReadPlacementKey(key, *v, o)) return false;
    }
    curField_ = nullptr;
    return true;
}

// Sets one placement value, for objects, table templates and row cells alike. A key outside the
// eight would do nothing and still return true, so callers pass only checked ones.
bool PrefabReader::ReadPlacementKey(std::string_view key, const Json& v, SceneObject& o) {
    // curField_ needs a string that outlives the call, and `key` is only a view, so the matching
    // entry here is used for it.
    static const std::string NAMES[] = {"name", "tag", "layer", "active", "position", "rotation", "euler", "scale"};
    auto wrong = [&](std::string want) {
        for (const std::string& n : NAMES)
            if (n == key) curField_ = &n;
        // For a position of [0, 1e39, 0] the message says that it must be [x, y, z] of numbers
        // within ±3.4e+38, and 1e+39 is beyond that.
        if (std::string big = NumberTooLarge(v); !big.empty())
            want += fmt::format(" of numbers within ±{0:.2g}, and {1} is beyond that", std::numeric_limits<float>::max(), big);
        return Fail(std::string("\"") + std::string(key) + "\" must be " + want);
    };
    float f[4];
    Transform& t = o.GetTransform();
    if (key == "name") {
        if (!v.is_string()) return wrong("text");
        o.SetName(v.get<std::string>());
    } else if (key == "tag") {
        if (!v.is_string()) return wrong("text");
        o.SetTag(v.get_ref<const std::string&>());
    } else if (key == "layer") {
        // The range is checked as long long before the value is narrowed to int, so a huge number
        // cannot wrap into a valid layer. A layer written as 5.0 is refused.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31) return wrong("a layer number from 0 to 31");
        o.SetLayer(v.get<int>());
    } else if (key == "active") {
        if (!v.is_boolean()) return wrong("true or false");
        o.SetActive(v.get<bool>());
    } else if (key == "position") {
        if (!detail::ReadFloats(v, f, 3)) return wrong("[x, y, z]");
        t.SetLocalPosition({f[0], f[1], f[2]});
    } else if (key == "rotation") {
        if (!detail::ReadFloats(v, f, 4)) return wrong("a quaternion [x, y, z, w]");
        // Summed in double, so squaring large float components does not overflow to infinity.
        double len = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]);
        if (!(len > 1e-6)) return wrong("a quaternion of non-zero length");
        Quaternion q{f[0], f[1], f[2], f[3]};
        // [0, 0, 0, 2] has length 2 and becomes [0, 0, 0, 1]. A length within 1e-5 of 1 is left
        // alone, so a rotation that is already normalised keeps its exact values.
        if (std::fabs(len - 1.0) > 1e-5) q = Quaternion{float(f[0] / len), float(f[1] / len), float(f[2] / len), float(f[3] / len)};
        t.SetLocalRotation(q);
    } else if (key == "euler") {
        if (!detail::ReadFloats(v, f, 3)) return wrong("[x, y, z] degrees");
        t.SetLocalEulerAngles({f[0], f[1], f[2]});
    } else if (key == "scale") {
        if (!detail::ReadFloats(v, f, 3)) return wrong("[x, y, z]");
        t.SetLocalScale({f[0], f[1], f[2]});
    }
    return true;
}

// Reads the components of one node in list order. A table's first row takes the full path through
// the JSON and records what it did; later rows go to CopyRowComponents.
bool PrefabReader::ReadComponents(Node& node) {
    static const std::string TYPE = "type";
    // The index is worked out from the address, so `node` must be an element of nodes_ and not a
    // copy.
    curNode_ = static_cast<int>(&node - nodes_.data());
    curComponent_ = -1;
    curField_ = nullptr;
    if (world_->FindObject(node.id) != node.object) return Fail("the tree being built was changed from outside");
    if (node.table && !node.table->parts.empty()) return CopyRowComponents(node);
    auto list = node.json->find("components");
    if (list == node.json->end()) return true;
    // Room for one more: creation hooks often add a component of their own.
    if (list->is_array()) node.object->ReserveComponents(node.object->Components().size() + list->size() + 1);
    TypeRegistry& types = TypeRegistry::Instance();
    // The first row of a table records what the others copy.
    std::vector<Table::Part> parts;
    int k = 0;
    for (const Json& cj : *list) {
        curComponent_ = k++;
        curField_ = nullptr;
        if (!cj.is_object()) return Fail("a component must be a JSON object");
        auto type = cj.find(TYPE);
        if (type == cj.end() || !type->is_string()) return Fail("a component needs its \"type\"");
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* info = types.Find(typeName);
        if (!info) return Fail("unknown component type \"" + typeName + "\"");
        // CopyRowComponents calls make without this test, because a recorded part has already
        // passed it here.
        if (!info->make) return Fail("the component type \"" + typeName + "\" cannot be made on its own");
        Component* c = node.object->AddComponent(info->make());
        // Points into `parts`, so it holds only until the next component is added to the list.
        Table::Part* part = node.table ? &parts.emplace_back() : nullptr;
        if (!ReadFields(cj, *c, *info, part)) return false;
        // The row's values come after the template's, so a column overrides the same field in the
        // template.
        if (node.table && !ReadRowFields(node, curComponent_, *c, typeName)) return false;
    }
    if (node.table) {
        // Worth it only when there is a next row; an empty list marks "not recorded" too.
        if (parts.empty()) parts.push_back({});
        // Stored only once the whole list has been read, so later rows never copy from a partly
        // read one.
        node.table->parts = std::move(parts);
    }
    curComponent_ = -1;
    curField_ = nullptr;
    return true;
}

// Sets a component's fields in the order the JSON object yields them. With `part` given it also
// records what later rows can copy.
bool PrefabReader::ReadFields(const Json& cj, Component& c, const TypeInfo& info, Table::Part* part) {
    static const std::string TYPE = "type", ENABLED = "enabled";
    // Compared again at the end to see whether any field deferred a reference.
    const size_t fixupsBefore = fixups_.size();
    const Table* table = part ? nodes_[static_cast<size_t>(curNode_)].table : nullptr;
    // Whether a column of the table sets this component's field (or its "enabled", for none).
    auto column = [&](const FieldInfo* field) {
        for (const Table::Column& col : table->columns)
            if (col.component == curComponent_ && col.field == field) return true;
        return false;
    };
    for (auto it = cj.begin(); it != cj.end(); ++it) {
        const std::string& key = it.key();
        if (key == TYPE) continue;
        curField_ = &key;
        if (key == ENABLED) {
            if (!it->is_boolean()) return Fail("\"enabled\" must be true or false");
            c.SetEnabled(it->get<bool>());
            // Left untouched when the template does not say, and CopyRowComponents then leaves the
            // component's own default.
            if (part && !column(nullptr)) part->enabled = it->get<bool>() ? 1 : 0;
            continue;
        }
        const FieldInfo* field = info.FindField(key);
        if (!field) return Fail("unknown field \"" + key + "\" of " + info.name);
        if (!field->read(c, *it, *this)) {
            // The field's reader may have reported a more exact reason through Error or a failed
            // reference; the general message is added only when it has not.
            if (!ctx_.Failed()) Fail(FieldProblem(key, info.name, *it));
            return false;
        }
        // A reader can return true and still have reported a failure, for instance when LoadAsset
        // found nothing, so the context is asked as well.
        if (ctx_.Failed()) return false;
        if (part && !column(field)) part->fields.push_back(field);
    }
    if (part) {
        part->info = &info;
        // A deferred fixup belongs to this one component and would not run for a copy. Such a
        // component is read again from the JSON for every row.
        part->copied = fixups_.size() == fixupsBefore;
        part->first = &c;
        part->firstId = c.GetInstanceId();
    }
    return true;
}

bool PrefabReader::CopyRowComponents(Node& node) {
    Table& table = *node.table;
    const auto list = table.tmpl->find("components");
    // For an empty "components" list the first row records one placeholder part, so the sizes are
    // 1 and 0 and there is nothing to add.
    if (list == table.tmpl->end() || table.parts.size() != list->size()) return true;  // a template without components
    node.object->ReserveComponents(node.object->Components().size() + table.parts.size() + 1);
    static const RefMap NO_COPIES;
    // Nothing but this reader runs during a slice: the first row's components, once found alive,
    // stay so until it ends.
    if (table.checkedInSlice != slice_) {
        // Only parts that are copied need a living source; the others are read from the JSON.
        for (const Table::Part& part : table.parts)
            if (part.copied && world_->FindComponent(part.firstId) != part.first)
                return Fail("the tree being built was changed from outside");
        table.checkedInSlice = slice_;
    }
    for (size_t k = 0; k < table.parts.size(); ++k) {
        const Table::Part& part = table.parts[k];
        curComponent_ = static_cast<int>(k);
        curField_ = nullptr;
        Component* c = node.object->AddComponent(part.info->make());
        if (part.copied) {
            if (part.enabled >= 0) c->SetEnabled(part.enabled == 1);
            // Copies the values already converted for the first row, which saves parsing them and
            // looking up their assets again.
            for (const FieldInfo* f : part.fields) f->copy(*part.first, *c, NO_COPIES);
        } else if (!ReadFields((*list)[k], *c, *part.info, nullptr)) {
            return false;
        }
        // As in the first row, the columns come last and override the template.
        if (!ReadRowFields(node, curComponent_, *c, part.info->name)) return false;
    }
    curComponent_ = -1;
    curField_ = nullptr;
    return true;
}

// Applies the cells of one component. Object columns and those of other components are skipped by
// the index, and curColumn_ makes a message point at the cell.
bool PrefabReader::ReadRowFields(const Node& node, int component, Component& c, const std::string& typeName) {
    const Table& table = *node.table;
    const Json& row = (*table.rows)[static_cast<size_t>(node.row)];
    for (size_t k = 0; k < table.columns.size(); ++k) {
        const Table::Column& col = table.columns[k];
        if (col.component != component) continue;
        curColumn_ = static_cast<int>(k);
        curField_ = nullptr;
        const Json& v = row[k];
        if (!col.field) {
            if (!v.is_boolean()) return Fail("\"enabled\" must be true or false");
            c.SetEnabled(v.get<bool>());
            continue;
        }
        if (!col.field->read(c, v, *this)) {
            if (!ctx_.Failed()) Fail(FieldProblem(col.field->name, typeName, v));
            return false;
        }
        if (ctx_.Failed()) return false;
    }
    curColumn_ = -1;
    return true;
}

// ---------------------------------------------------------------- references and assets

SceneObject* PrefabReader::FindPath(std::string_view path) {
    if (roots_.empty()) return nullptr;
    const Transform* t = nullptr;
    if (!scene_) {
        // With a single root the path starts below it: "" is the root itself and "a/#1" the second
        // child of its child "a".
        t = &roots_.front()->GetTransform();
    } else {
        size_t slash = path.find('/');
        // In a scene the first segment picks the root, as in "#0/a" or "Name/a"; the rest is
        // walked as for a prefab.
        std::string_view first = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (first.size() > 1 && first[0] == '#' && IsDigits(first.substr(1))) {
            size_t i = std::stoul(std::string(first.substr(1)));
            if (i < roots_.size()) t = &roots_[i]->GetTransform();
        } else {
            // Of several roots with the same name, the first in document order is taken.
            for (SceneObject* r : roots_)
                if (r->Name() == first) {
                    t = &r->GetTransform();
                    break;
                }
        }
        if (!t) return nullptr;
    }
    while (!path.empty()) {
        size_t slash = path.find('/');
        t = Step(*t, path.substr(0, slash));
        if (!t) return nullptr;
        // A slash at the end leaves an empty rest, so "a/" finds the same object as "a".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return &const_cast<Transform*>(t)->Owner();
}

SceneObject* PrefabReader::ResolveObject(const Json& ref) {
    auto o = ref.is_object() ? ref.find("object") : ref.end();
    // The size check refuses further keys, so an object reference cannot carry a "type" or "index"
    // that would go unnoticed.
    if (!ref.is_object() || o == ref.end() || !o->is_string() || ref.size() != 1) {
        Fail("an object reference must be {\"object\": \"<path>\"}");
        return nullptr;
    }
    const std::string& path = o->get_ref<const std::string&>();
    SceneObject* found = FindPath(path);
    if (!found) Fail("the reference to the object \"" + path + "\" dangles");
    return found;
}

// Meant to run from a fixup: before the last phase, components of later objects do not exist and a
// good reference would seem to dangle. Null comes with a failure in the context.
Component* PrefabReader::ResolveComponent(const Json& ref, const std::type_info& type) {
    auto bad = [&] {
        Fail("a component reference must be {\"component\": \"<path>\", \"type\": \"<type>\", \"index\": <n>}");
        return nullptr;
    };
    if (!ref.is_object()) return bad();
    auto p = ref.find("component");
    if (p == ref.end() || !p->is_string()) return bad();
    const TypeInfo* want = nullptr;
    std::string typeName;
    long long index = 0;
    for (auto it = ref.begin(); it != ref.end(); ++it) {
        if (it.key() == "component") continue;
        if (it.key() == "type") {
            if (!it->is_string()) return bad();
            typeName = it->get<std::string>();
            want = TypeRegistry::Instance().Find(typeName);
            if (!want) {
                Fail("unknown component type \"" + typeName + "\" in a reference");
                return nullptr;
            }
        } else if (it.key() == "index") {
            if (!it->is_number_integer() || it->get<long long>() < 0) return bad();
            index = it->get<long long>();
        } else {
            return bad();
        }
    }
    // Without a "type" the field's own C++ type decides what counts as a match.
    if (!want) want = TypeRegistry::Instance().Find(std::type_index(type));
    const std::string& path = p->get_ref<const std::string&>();
    SceneObject* o = FindPath(path);
    if (o) {
        TypeRegistry& types = TypeRegistry::Instance();
        for (auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            if (want && !types.Of(*c).IsA(*want)) continue;
            // The index counts matches only. For index 1 and type A among A, B, A, the first A
            // compares 1 and lowers it to 0, B is skipped, and the second A matches.
            if (index-- == 0) return c.get();
        }
    }
    Fail("the reference to the component " + (typeName.empty() ? std::string("") : typeName + " ") + "on \"" + path +
         "\" dangles");
    return nullptr;
}

// Looks among the assets found last before asking the store. Only found ones are kept, so a
// missing asset is asked for again each time it is named.
std::shared_ptr<Asset> PrefabReader::LoadAsset(const std::string& path, const std::type_info& type) {
    for (const LoadedAsset& a : recentAssets_)
        if (a.type == &type && a.path == path) return a.asset;
    std::shared_ptr<Asset> a = LoadFromStore(path, type);
    if (a) {
        // The last few found: a level's blocks name a handful of meshes and materials, in runs.
        constexpr size_t RECENT = 8;
        if (recentAssets_.size() < RECENT) recentAssets_.push_back({path, &type, a});
        else recentAssets_[nextRecent_++ % RECENT] = {path, &type, a};
    }
    return a;
}

std::shared_ptr<Asset> PrefabReader::LoadFromStore(const std::string& path, const std::type_info& type) {
    if (auto bad = CheckRelativePath(path)) {
        Fail("the asset path \"" + PrintablePath(path) + "\" is refused: " + *bad);
        return nullptr;
    }
    if (ctx_.Store() && ctx_.Store()->IsLoading(path)) {
        Fail("the asset \"" + path + "\" refers to itself while it is being read");
        return nullptr;
    }
    // Without a store every asset counts as missing and is handled at the end.
    std::shared_ptr<Asset> a = ctx_.Store() ? ctx_.Store()->Load(path, type) : nullptr;
    // An optional kind may be missing or broken without failing the document. This must come
    // before the next check, which fails the load for a broken file.
    if (!a && ctx_.Store() && ctx_.Store()->IsOptionalKind(type)) {
        // A broken file has logged its own error; a missing one gets its line here.
        if (!ctx_.Store()->LastFailureReported())
            Log::Warning("{0}: the asset \"{1}\" does not exist and is left out (at {2})", ctx_.File(), path, Place());
        return nullptr;
    }
    if (!a && ctx_.Store() && ctx_.Store()->LastFailureReported()) {
        ctx_.FailAlreadyReported();
        return nullptr;
    }
    if (!a) {
        // A missing asset either fails the load or leaves the field with null and a warning, as
        // the settings say.
        if (ctx_.Settings().strictAssetReferences) Fail("the asset \"" + path + "\" does not exist");
        else Log::Warning("{0}: the asset \"{1}\" does not exist (at {2})", ctx_.File(), path, Place());
    }
    return a;
}

void PrefabReader::Defer(std::function<void()> fixup) {
    // The place is saved with the fixup because the current node, component and field will have
    // moved on when it runs.
    fixups_.push_back({curNode_, curComponent_, curField_, std::move(fixup)});
}

void PrefabReader::Error(const std::string& message) { Fail(message); }

// ---------------------------------------------------------------- places

bool PrefabReader::Fail(std::string problem) {
    // Place is worked out from the current position, so the cur members must be up to date before
    // a failure. The false returned lets callers leave with one statement.
    ctx_.Fail(std::move(problem), Place());
    return false;
}

std::string PrefabReader::Place() const {
    std::string out;
    std::vector<const Node*> chain;
    // Collects the nodes from the current one up to its root; the loop below writes them in
    // reverse, giving for example "/root/children/2/components/0/mass".
    for (int n = curNode_; n >= 0 && n < static_cast<int>(nodes_.size()); n = nodes_[n].parent) chain.push_back(&nodes_[n]);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->parent < 0) out += scene_ ? fmt::format("/roots/{0}", (*it)->index) : std::string("/root");
        else if ((*it)->table) out += fmt::format("/childTable/rows/{0}", (*it)->row);
        else out += fmt::format("/children/{0}", (*it)->index);
    }
    const bool rowNode = curNode_ >= 0 && curNode_ < static_cast<int>(nodes_.size()) && nodes_[curNode_].table;
    // A bad cell is named by row and column: "/root/childTable/rows/7/2" is the third value of the
    // eighth row.
    if (rowNode && curColumn_ >= 0) return out + fmt::format("/{0}", curColumn_);
    // The fault is in what all rows share, so the text reads "/root/childTable/rows/7 (its
    // template/components/0/mass)".
    if (rowNode) out += " (its template";
    if (curComponent_ >= 0) out += fmt::format("/components/{0}", curComponent_);
    if (curField_) out += "/" + *curField_;
    if (rowNode) out += ")";
    return out.empty() ? "/" : out;
}

}  // namespace engine
