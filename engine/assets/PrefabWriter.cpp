/*
 * Turns scene-object trees into JSON documents, and such documents into indented text. A
 * WritePrefab or WriteScene call makes one TreeContext holding the roots, and WriteObject recurses
 * through the tree with it, leaving out what equals a default. The context is shared by the whole
 * write: it turns references into paths from the roots and caches the default field values of each
 * component type. Once the children of an object are written, MakeTable may fold the tail of their
 * list into a table, working purely on the JSON just made. ToText is a separate step that needs
 * nothing but the finished document.
 */
#include "engine/assets/PrefabWriter.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Writes defaults: a fresh component refers to nothing.
class NullContext final : public WriteContext {
public:
    Json RefTo(const SceneObject*) override { return nullptr; }
    Json RefTo(const Component*) override { return nullptr; }
};

// Resolves references against the fixed set of roots and holds the cached defaults, so one
// instance has to serve a whole document. It keeps plain pointers to the roots, which must outlive
// it.
class TreeContext final : public WriteContext {
public:
    TreeContext(std::vector<const SceneObject*> roots, bool scene) : roots_(std::move(roots)), scene_(scene) {}

    Json RefTo(const SceneObject* o) override {
        std::string path;
        // A null reference and an object under none of the roots both end as null here; PathOf
        // tells the latter by returning false.
        if (!o || !PathOf(*o, path)) return nullptr;
        Json r = Json::object();
        r["object"] = path;
        return r;
    }

    Json RefTo(const Component* c) override {
        std::string path;
        // The destroyed check comes before the owner is asked for its path, so a reference to a
        // destroyed component is written as null.
        if (!c || c->IsDestroyed() || !PathOf(c->Owner(), path)) return nullptr;
        TypeRegistry& types = TypeRegistry::Instance();
        const TypeInfo& info = types.Of(*c);
        // Counts the live components of exactly the same type that stand before this one.
        // Destroyed ones are skipped because WriteObject leaves them out too, so the number
        // matches the written list: with two live BoxColliders, the second gets 1 and the first
        // gets no "index" key.
        int index = 0;
        for (auto& other : c->Owner().Components()) {
            if (other.get() == c) break;
            if (!other->IsDestroyed() && &types.Of(*other) == &info) ++index;
        }
        Json r = Json::object();
        r["component"] = path;
        r["type"] = info.name;
        if (index > 0) r["index"] = index;
        return r;
    }

    // Gives the default values of a type's fields in ForEachField order, so callers pair them with
    // fields by position. They are made once per type by writing a fresh component with
    // NullContext. The returned reference stays good while other types are added, since an
    // unordered_map does not move its elements.
    const std::vector<Json>& Defaults(const TypeInfo& info) {
        auto it = defaults_.find(&info);
        if (it != defaults_.end()) return it->second;
        std::vector<Json>& d = defaults_[&info];
        // A type that cannot be made gets an empty list, which is cached as well; callers compare
        // their position with the list's size before reading.
        if (info.make) {
            std::unique_ptr<Component> fresh = info.make();
            NullContext none;
            info.ForEachField([&](const FieldInfo& f) { d.push_back(f.write(*fresh, none)); });
        }
        return d;
    }

private:
    // A segment that finds `t` among `siblings`: its name when that is the first of the name and
    // reads back as a name, else "#index".
    static std::string Segment(const Transform& t, const std::vector<const Transform*>& siblings) {
        // Among siblings named "a", "b", "b", the first "b" gives "b" and the second gives "#2".
        // An empty name, one starting with '#' or one holding '/' also gives the index form,
        // because it would not read back as a name.
        const std::string& name = t.Owner().Name();
        int index = -1;
        const Transform* firstOfName = nullptr;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == &t) index = static_cast<int>(i);
            if (!firstOfName && siblings[i]->Owner().Name() == name) firstOfName = siblings[i];
        }
        bool plain = !name.empty() && name[0] != '#' && name.find('/') == std::string::npos && firstOfName == &t;
        return plain ? name : "#" + std::to_string(index);
    }

    // Climbs from the object to the nearest root, collecting the transforms passed on the way,
    // then writes them top down. The root itself is not collected: in a prefab its path is empty,
    // while in a scene its own segment is put in front.
    bool PathOf(const SceneObject& o, std::string& out) const {
        std::vector<const Transform*> chain;
        const Transform* t = &o.GetTransform();
        int rootIndex = -1;
        for (; t; t = t->Parent()) {
            auto r = std::find(roots_.begin(), roots_.end(), &t->Owner());
            if (r != roots_.end()) {
                rootIndex = static_cast<int>(r - roots_.begin());
                break;
            }
            chain.push_back(t);
        }
        if (rootIndex < 0) return false;  // outside the tree
        std::vector<std::string> segments;
        if (scene_) {
            std::vector<const Transform*> rootTs;
            for (const SceneObject* r : roots_) rootTs.push_back(&r->GetTransform());
            // Roots have no common parent to list them, so the root list stands in as the
            // siblings; "#1" here means the second root.
            segments.push_back(Segment(*rootTs[rootIndex], rootTs));
        }
        // The chain runs from the object upwards, hence the reverse walk. Each transform in it
        // lies below a root, so its parent is not null.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto& kids = (*it)->Parent()->Children();
            segments.push_back(Segment(**it, std::vector<const Transform*>(kids.begin(), kids.end())));
        }
        out.clear();
        for (size_t i = 0; i < segments.size(); ++i) {
            if (i) out += '/';
            out += segments[i];
        }
        return true;
    }

    std::vector<const SceneObject*> roots_;
    bool scene_;
    std::unordered_map<const TypeInfo*, std::vector<Json>> defaults_;
};

Json WriteObject(const SceneObject& o, TreeContext& ctx);

// ---------------------------------------------------------------- child tables

// Runs of at least this many similar children at the end of a child list are written as a table.
constexpr size_t TABLE_MIN_ROWS = 16;

// What a written child reads as: its object keys and its components' fields by column name
// ("position", "MeshRenderer.material"), or nothing when it cannot be a table row.
struct RowShape {
    std::vector<std::string> types;  // the components' types, in order
    std::vector<std::pair<std::string, const Json*>> values;
    bool ok = false;
};

// Flattens a child into column names and pointers to its values. The pointers reach into `child`,
// so it must stay alive and unchanged while the shape is used. An early return leaves `ok` false,
// and the values gathered so far are then not to be used.
RowShape ShapeOf(const Json& child) {
    RowShape r;
    for (auto it = child.begin(); it != child.end(); ++it) {
        const std::string& k = it.key();
        if (k == "children" || k == "childTable" || k == "prefab") return r;
        if (k == "components") continue;
        r.values.emplace_back(k, &*it);
    }
    if (auto comps = child.find("components"); comps != child.end())
        for (const Json& c : *comps) {
            const std::string& type = c["type"].get_ref<const std::string&>();
            // "Type.field" names the first component of a type: two of one type cannot be told apart.
            if (std::find(r.types.begin(), r.types.end(), type) != r.types.end()) return r;
            r.types.push_back(type);
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type") r.values.emplace_back(type + "." + it.key(), &*it);
        }
    r.ok = true;
    return r;
}

// The value a column takes where a child does not write it: the default it was left out as.
Json DefaultOf(const std::string& column, TreeContext& ctx) {
    // These must agree with the values WriteObject leaves out, or a table row would read back
    // differently from the same child written as an object.
    if (column == "name") return "";
    if (column == "tag") return "Untagged";
    if (column == "layer") return 0;
    if (column == "active") return true;
    if (column == "position") return Json::array({0, 0, 0});
    if (column == "rotation") return Json::array({0, 0, 0, 1});
    if (column == "scale") return Json::array({1, 1, 1});
    // Splits at the first dot, so "MeshRenderer.material" gives the type and the field. "enabled"
    // is answered before the lookup because WriteObject writes it itself rather than through the
    // reflected fields.
    const size_t dot = column.find('.');
    const std::string field = column.substr(dot + 1);
    if (field == "enabled") return true;
    const TypeInfo* info = TypeRegistry::Instance().Find(column.substr(0, dot));
    const std::vector<Json>& defaults = ctx.Defaults(*info);
    size_t i = 0;
    Json found;
    info->ForEachField([&](const FieldInfo& f) {
        if (f.name == field && i < defaults.size()) found = defaults[i];
        ++i;
    });
    return found;
}

// Moves the trailing run of similar children of `children` into a child table.
void MakeTable(Json& j, std::vector<Json>& children, TreeContext& ctx) {
    // A quick way out: a list this short cannot hold a long enough run.
    if (children.size() < TABLE_MIN_ROWS) return;
    // The last child sets the pattern, and the run grows backwards from it. It has to be the tail
    // of the list because table rows are read after "children"; a run taken from the middle would
    // change the child order and break "#index" segments.
    const RowShape lastShape = ShapeOf(children.back());
    if (!lastShape.ok) return;
    size_t first = children.size() - 1;
    std::vector<RowShape> shapes{lastShape};
    while (first > 0) {
        RowShape r = ShapeOf(children[first - 1]);
        // The types must match in order as well as in kind, since all rows share the template's
        // component list.
        if (!r.ok || r.types != lastShape.types) break;
        shapes.push_back(std::move(r));
        --first;
    }
    // Shapes were gathered from last to first; after this, shapes[i] belongs to children[first +
    // i].
    std::reverse(shapes.begin(), shapes.end());
    if (shapes.size() < TABLE_MIN_ROWS) return;

    // Columns: every key whose value is not the same in every row.
    std::vector<std::string> keys;
    for (const RowShape& r : shapes)
        for (auto& [k, v] : r.values)
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    auto valueOf = [](const RowShape& r, const std::string& k) -> const Json* {
        for (auto& [key, v] : r.values)
            if (key == k) return v;
        return nullptr;
    };
    std::vector<std::string> columns, shared;
    for (const std::string& k : keys) {
        const Json* v0 = valueOf(shapes[0], k);
        // A key missing from even one row becomes a column, though the rows that have it may
        // agree. If 19 of 20 rows write no "layer" and one writes 2, "layer" is a column holding 0
        // in those 19 rows.
        bool same = v0 != nullptr;
        for (size_t i = 1; same && i < shapes.size(); ++i) {
            const Json* v = valueOf(shapes[i], k);
            same = v && *v == *v0;
        }
        (same ? shared : columns).push_back(k);
    }
    // The template: the first row without its column values.
    Json tmpl = children[first];
    for (const std::string& c : columns) {
        const size_t dot = c.find('.');
        if (dot == std::string::npos) {
            tmpl.erase(c);
            continue;
        }
        const std::string type = c.substr(0, dot), field = c.substr(dot + 1);
        // The components are there whenever a column has a dot, because all rows have the same
        // types. A type occurs once per row, so at most one component matches.
        for (Json& comp : tmpl["components"])
            if (comp["type"] == type) comp.erase(field);
    }
    std::vector<Json> defaults;
    for (const std::string& c : columns) defaults.push_back(DefaultOf(c, ctx));
    Json rows = Json::array();
    for (const RowShape& r : shapes) {
        Json row = Json::array();
        for (size_t c = 0; c < columns.size(); ++c) {
            const Json* v = valueOf(r, columns[c]);
            // A row needs one value per column, so a value the child left out is filled in with
            // its default.
            row.push_back(v ? *v : defaults[c]);
        }
        rows.push_back(std::move(row));
    }
    Json table = Json::object();
    table["template"] = std::move(tmpl);
    table["columns"] = columns;
    table["rows"] = std::move(rows);
    // Drops the children now held as rows, and with them the values the shapes point to, so it
    // must come after the rows are built. With 20 children and a run of the last 17, `first` is 3
    // and three ordinary children remain.
    children.resize(first);
    j["childTable"] = std::move(table);
}

// Writes one object and, by recursion, everything below it. Children are complete before their
// parent decides on a table, so a child with children or a table of its own is already
// recognisable as unfit for a row.
Json WriteObject(const SceneObject& o, TreeContext& ctx) {
    Json j = Json::object();
    if (!o.Name().empty()) j["name"] = o.Name();
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = o.Layer();
    if (!o.ActiveSelf()) j["active"] = false;
    const Transform& t = o.GetTransform();
    Vector3 p = t.LocalPosition(), s = t.LocalScale();
    Quaternion q = t.LocalRotation();
    // WriteFloats is handed the address of x and a count, so it relies on the components lying one
    // after another in memory.
    if (p.x != 0 || p.y != 0 || p.z != 0) j["position"] = detail::WriteFloats(&p.x, 3);
    // The comparison is exact and by component: (0, 0, 0, -1) is the same rotation as the identity
    // but is still written.
    if (q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1) j["rotation"] = detail::WriteFloats(&q.x, 4);
    if (s.x != 1 || s.y != 1 || s.z != 1) j["scale"] = detail::WriteFloats(&s.x, 3);

    TypeRegistry& types = TypeRegistry::Instance();
    Json comps = Json::array();
    for (auto& c : o.Components()) {
        if (c->IsDestroyed()) continue;
        const TypeInfo& info = types.Of(*c);
        if (!info.make) {
            Log::Warning("The component {0} on '{1}' cannot be written: its type cannot be made", info.name, o.Name());
            continue;
        }
        Json cj = Json::object();
        cj["type"] = info.name;
        if (!c->IsEnabled()) cj["enabled"] = false;
        const std::vector<Json>& defaults = ctx.Defaults(info);
        size_t i = 0;
        info.ForEachField([&](const FieldInfo& f) {
            Json v = f.write(*c, ctx);
            // The comparison is between written JSON values, not between members of the
            // components. A field with no default at its position is written whatever it holds.
            if (i >= defaults.size() || v != defaults[i]) cj[f.name] = std::move(v);
            ++i;
        });
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    if (t.ChildCount() > 0) {
        std::vector<Json> children;
        children.reserve(static_cast<size_t>(t.ChildCount()));
        for (const Transform* c : t.Children()) children.push_back(WriteObject(c->Owner(), ctx));
        MakeTable(j, children, ctx);
        // When the table took in all the children, the list is empty and no "children" key is
        // written.
        if (!children.empty()) {
            Json list = Json::array();
            for (Json& c : children) list.push_back(std::move(c));
            j["children"] = std::move(list);
        }
        // The table comes after the children it follows in the document.
        if (auto table = j.find("childTable"); table != j.end()) {
            Json moved = std::move(*table);
            j.erase("childTable");
            j["childTable"] = std::move(moved);
        }
    }
    return j;
}

// Appends the value as a single line with a space after commas and colons. Keys go through dump()
// to be quoted and escaped.
void Flat(const Json& j, std::string& out) {
    if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Json(it.key()).dump();
            out += ": ";
            Flat(*it, out);
        }
        out += '}';
    } else if (j.is_array()) {
        out += '[';
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ", ";
            Flat(j[i], out);
        }
        out += ']';
    } else {
        out += j.dump();
    }
}

// Writes a value flat if it fits, otherwise one entry per line, two spaces deeper, deciding again
// for each entry. The caller has already written the indent and any key, so the text starts right
// at the value.
void Pretty(const Json& j, int indent, std::string& out) {
    constexpr size_t WIDTH = 100;
    std::string flat;
    Flat(j, flat);
    // The width counts the indent and the value, not a key before it or a comma after it: at
    // indent 2, a list of 98 characters stays on one line and one of 99 is broken up. Plain values
    // and empty containers stay flat at any length.
    if ((!j.is_object() && !j.is_array()) || flat.size() + indent <= WIDTH || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(indent + 2, ' ');
    if (j.is_object()) {
        out += "{\n";
        size_t n = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += pad;
            out += Json(it.key()).dump();
            out += ": ";
            Pretty(*it, indent + 2, out);
            out += ++n < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
    } else {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Pretty(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
    }
}

}  // namespace

Json PrefabWriter::WritePrefab(const SceneObject& root) {
    TreeContext ctx({&root}, false);
    Json doc = Json::object();
    doc["format"] = "wirebuild-prefab";
    doc["version"] = 1;
    doc["root"] = WriteObject(root, ctx);
    return doc;
}

Json PrefabWriter::WriteScene(const std::vector<const SceneObject*>& roots) {
    // The context gets all the roots before the first is written, so an object under one root can
    // refer to an object under a later one.
    TreeContext ctx(roots, true);
    Json doc = Json::object();
    doc["format"] = "wirebuild-scene";
    doc["version"] = 1;
    Json list = Json::array();
    for (const SceneObject* r : roots) list.push_back(WriteObject(*r, ctx));
    doc["roots"] = std::move(list);
    return doc;
}

std::string PrefabWriter::ToText(const Json& doc) {
    std::string out;
    Pretty(doc, 0, out);
    out += '\n';
    return out;
}

}  // namespace engine
