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

class TreeContext final : public WriteContext {
public:
    TreeContext(std::vector<const SceneObject*> roots, bool scene) : roots_(std::move(roots)), scene_(scene) {}

    Json RefTo(const SceneObject* o) override {
        std::string path;
        if (!o || !PathOf(*o, path)) return nullptr;
        Json r = Json::object();
        r["object"] = path;
        return r;
    }

    Json RefTo(const Component* c) override {
        std::string path;
        if (!c || c->IsDestroyed() || !PathOf(c->Owner(), path)) return nullptr;
        TypeRegistry& types = TypeRegistry::Instance();
        const TypeInfo& info = types.Of(*c);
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

    const std::vector<Json>& Defaults(const TypeInfo& info) {
        auto it = defaults_.find(&info);
        if (it != defaults_.end()) return it->second;
        std::vector<Json>& d = defaults_[&info];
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
            segments.push_back(Segment(*rootTs[rootIndex], rootTs));
        }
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

Json WriteObject(const SceneObject& o, TreeContext& ctx) {
    Json j = Json::object();
    if (!o.Name().empty()) j["name"] = o.Name();
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = o.Layer();
    if (!o.ActiveSelf()) j["active"] = false;
    const Transform& t = o.GetTransform();
    Vector3 p = t.LocalPosition(), s = t.LocalScale();
    Quaternion q = t.LocalRotation();
    if (p.x != 0 || p.y != 0 || p.z != 0) j["position"] = detail::WriteFloats(&p.x, 3);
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
            if (i >= defaults.size() || v != defaults[i]) cj[f.name] = std::move(v);
            ++i;
        });
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    if (t.ChildCount() > 0) {
        Json children = Json::array();
        for (const Transform* c : t.Children()) children.push_back(WriteObject(c->Owner(), ctx));
        j["children"] = std::move(children);
    }
    return j;
}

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

void Pretty(const Json& j, int indent, std::string& out) {
    constexpr size_t WIDTH = 100;
    std::string flat;
    Flat(j, flat);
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
