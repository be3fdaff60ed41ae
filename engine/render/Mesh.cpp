/*
 * Keeps a triangle mesh as parallel vertex streams plus one index list per sub-mesh, and derives
 * normals, tangents, bounds and wireframe edges from them. The setters and the Recalculate methods
 * raise version_, which tells users of the mesh that their copy is stale and which FeatureEdges
 * uses to know when its cached edges are out of date. Derived data isn't refreshed by itself:
 * after changing positions or triangles, call RecalculateNormals, then RecalculateTangents (which
 * reads normals and UVs), and RecalculateBounds. CreatePrimitive and FromJson both end with those
 * steps, the first through a small Builder that collects faces, the second after checking the
 * document.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

// An empty stream counts as absent and stays so. Going from 4 to 6 vertices clears a stream of 4
// entries, while replacing 4 positions by 4 others keeps it.
template <typename T> void DropIfMismatched(std::vector<T>& v, size_t n) {
    if (!v.empty() && v.size() != n) v.clear();
}

}  // namespace

// The version goes up instead of back to its starting value, so a holder of an earlier version
// can't mistake the emptied mesh for the one it knows.
void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    tangents_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    ++version_;
}

// The positions go in first because the other streams are measured against the new count. Bounds,
// and any normals that survive, still describe the old shape until they are recalculated.
void Mesh::SetVertices(std::vector<Vector3> v) {
    positions_ = std::move(v);
    DropIfMismatched(normals_, positions_.size());
    DropIfMismatched(uvs_, positions_.size());
    DropIfMismatched(colors_, positions_.size());
    DropIfMismatched(tangents_, positions_.size());
    ++version_;
}
// Copies the array, so the caller keeps its own. A negative count is taken as 0 and gives an empty
// stream.
void Mesh::SetVertices(const Vector3* v, int count) { SetVertices(std::vector<Vector3>(v, v + std::max(count, 0))); }
// The length isn't compared with the positions here. Set the positions first, since a later
// SetVertices with another count drops these normals.
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    uvs_ = std::move(uv);
    ++version_;
}
void Mesh::SetUVs(const Vector2* uv, int count) { SetUVs(std::vector<Vector2>(uv, uv + std::max(count, 0))); }
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}
void Mesh::SetColors(const Color* c, int count) { SetColors(std::vector<Color>(c, c + std::max(count, 0))); }
void Mesh::SetTangents(std::vector<Vector4> t) {
    tangents_ = std::move(t);
    ++version_;
}

// Shrinking discards the index lists at the end, growing adds empty ones, and a negative count
// removes them all.
void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(std::max(count, 0)));
    ++version_;
}

// The indices are stored unchecked, so triangles may be set before the vertices they name;
// Validate does the checking. A negative sub-mesh logs an error and leaves the mesh and its
// version as they were.
void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0) {
        Log::Error("Mesh {0}: sub-mesh {1} doesn't exist", Name(), subMesh);
        return;
    }
    // Setting sub-mesh 2 of an empty mesh makes three sub-meshes, with 0 and 1 left empty.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    ++version_;
}
void Mesh::SetTriangles(const int* indices, int count, int subMesh) {
    SetTriangles(std::vector<int>(indices, indices + std::max(count, 0)), subMesh);
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // One shared empty list lets the method return a reference even when the sub-mesh doesn't
    // exist.
    static const std::vector<int> none;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return none;
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// Unlike SetTriangles, this takes a negative sub-mesh as 0 and leaves the version alone, so
// MarkChanged() must follow the edit. Adding sub-meshes later can move the lists in memory, so
// don't hold the reference across such a call.
std::vector<int>& Mesh::EditTriangles(int subMesh) {
    subMesh = std::max(subMesh, 0);
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// Returns a joined copy in which the borders between sub-meshes are no longer visible.
std::vector<int> Mesh::Triangles() const {
    std::vector<int> all;
    for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Stops at the first problem, going through the sub-meshes in order. An empty sub-mesh passes, as
// 0 is a multiple of 3.
std::string Mesh::Validate() const {
    const int n = VertexCount();
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        const auto& idx = subMeshes_[s];
        if (idx.size() % 3 != 0)
            return fmt::format("sub-mesh {0} has {1} indices, not a whole number of triangles", s, idx.size());
        for (int i : idx) {
            // The range check comes before the format check, so an index reported as needing 32
            // bits does name a vertex: 70000 in a 16-bit mesh of 80000 vertices gets that message,
            // but in a mesh of 100 vertices it is out of range.
            if (i < 0 || i >= n) return fmt::format("index {0} out of range in sub-mesh {1} ({2} vertices)", i, s, n);
            if (indexFormat_ == IndexFormat::UInt16 && i > 65535)
                return fmt::format("index {0} needs 32-bit indices", i);
        }
    }
    return {};
}

// Adds the unit normal of each usable triangle to its three corners, then scales the sums back to
// length 1. A vertex shared by one triangle facing +x and one facing +y sums to (1, 1, 0) and ends
// as about (0.707, 0.707, 0).
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(positions_.size(), Vector3::Zero());
    const int count = VertexCount();
    for (auto& idx : subMeshes_)
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            int a = idx[t], b = idx[t + 1], c = idx[t + 2];
            // Triangles with an index outside the positions are left out, because this can run on
            // a mesh that Validate hasn't seen.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            // Front faces wind clockwise as seen, so this cross product points out of the face.
            Vector3 f = Vector3::Cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
            float len = f.Magnitude();
            // A triangle with no area has no direction, and dividing by its length would spread
            // NaN or infinity to its corners.
            if (len < 1e-20f) continue;
            // Dividing by the length makes large and small triangles count equally; without it the
            // sum would be weighted by area.
            f = f / len;
            n[a] = n[a] + f;
            n[b] = n[b] + f;
            n[c] = n[c] + f;
        }
    for (auto& v : n) {
        float len = v.Magnitude();
        // Vertices used by no triangle, or whose face normals cancel out, get a zero normal.
        v = len > 1e-12f ? v / len : Vector3::Zero();
    }
    normals_ = std::move(n);
    ++version_;
}

// Finds for each triangle the directions in which u and v grow, sums them per vertex, and makes
// the u direction perpendicular to the vertex normal. The result depends on the normals held at
// the time of the call, so recalculate those first.
void Mesh::RecalculateTangents() {
    const size_t count = positions_.size();
    std::vector<Vector3> tan(count, Vector3::Zero()), bit(count, Vector3::Zero());
    // UVs of another length can't be indexed by vertex, so they are passed over and all tangents
    // keep the default.
    const bool haveUv = uvs_.size() == count;
    if (haveUv)
        for (auto& idx : subMeshes_)
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                int a = idx[t], b = idx[t + 1], c = idx[t + 2];
                if (a < 0 || b < 0 || c < 0 || size_t(a) >= count || size_t(b) >= count || size_t(c) >= count)
                    continue;
                Vector3 e1 = positions_[b] - positions_[a], e2 = positions_[c] - positions_[a];
                Vector2 d1 = uvs_[b] - uvs_[a], d2 = uvs_[c] - uvs_[a];
                // Solves e1 = d1.x * T + d1.y * B and e2 = d2.x * T + d2.y * B for T (sdir) and B
                // (tdir). With d1 = (1, 0) and d2 = (0, 1) the determinant is 1, so T is e1 and B
                // is e2. A determinant near 0 means the UVs span no area and the system has no
                // usable solution.
                float det = d1.x * d2.y - d2.x * d1.y;
                if (std::fabs(det) < 1e-20f) continue;
                float r = 1.0f / det;
                Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
                Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
                for (int v : {a, b, c}) {
                    tan[v] = tan[v] + sdir;
                    bit[v] = bit[v] + tdir;
                }
            }
    std::vector<Vector4> out(count, Vector4{1, 0, 0, 1});
    for (size_t i = 0; i < count; ++i) {
        // A vertex without a stored normal is treated as facing up.
        Vector3 nrm = i < normals_.size() ? normals_[i] : Vector3::Up();
        // Removes the part of the tangent that runs along the normal. If almost nothing is left,
        // the vertex keeps the default already in `out`.
        Vector3 t = tan[i] - nrm * Vector3::Dot(nrm, tan[i]);
        float len = t.Magnitude();
        if (len < 1e-12f) continue;
        t = t / len;
        // The sign records on which side the v direction lies, so that cross(normal, tangent) * w
        // rebuilds the bitangent even where the UVs are mirrored.
        float w = Vector3::Dot(Vector3::Cross(nrm, t), bit[i]) < 0 ? -1.0f : 1.0f;
        out[i] = Vector4{t.x, t.y, t.z, w};
    }
    tangents_ = std::move(out);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from a real vertex instead of zero keeps the origin out of the box when the
        // mesh lies away from it.
        Vector3 lo = positions_[0], hi = positions_[0];
        for (auto& p : positions_) {
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
        bounds_.SetMinMax(lo, hi);
    }
    ++version_;
}

// Welds vertices by position, gathers the edges of all usable triangles with their face normals,
// then keeps those that border one face or a fold. For a cube at 30 degrees that gives its 12
// edges: neighbouring sides have a dot product of 0, below cos 30 (about 0.866), while the
// diagonal inside a side has 1 and is dropped.
const std::vector<uint32_t>& Mesh::FeatureEdges(float creaseDegrees) const {
    // The stored version starts at 0 and the mesh's at 1, so the first call builds the list. A
    // call with another angle rebuilds the same list, which changes what earlier returned
    // references show.
    if (edgesVersion_ == version_ && edgesCrease_ == creaseDegrees) return edges_;
    edges_.clear();
    edgesVersion_ = version_;
    edgesCrease_ = creaseDegrees;
    const int count = VertexCount();
    // Weld by position so the edges of faces with their own vertices meet.
    std::map<std::tuple<long, long, long>, uint32_t> welded;
    std::vector<uint32_t> weldOf(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vector3& p = positions_[static_cast<size_t>(i)];
        // Rounds to steps of 0.0001 units: x = 0.5 and x = 0.50003 both give 5000 and meet, while
        // 0.50006 gives 5001 and stays apart. The first vertex at a position stands for all that
        // share its key.
        auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        auto [it, fresh] = welded.emplace(key, static_cast<uint32_t>(i));
        weldOf[static_cast<size_t>(i)] = it->second;
    }
    struct EdgeRec {
        uint32_t a, b;
        Vector3 n0;
        int faces = 0;
        bool fold = false;
    };
    std::unordered_map<uint64_t, EdgeRec> edges;
    // Remembers the order in which edges first appear, so the result doesn't depend on the hash
    // map's iteration order.
    std::vector<uint64_t> order;
    const float cosCrease = std::cos(creaseDegrees * DEG2RAD);
    for (auto& idx : subMeshes_)
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            int v[3] = {idx[t], idx[t + 1], idx[t + 2]};
            if (std::any_of(v, v + 3, [&](int x) { return x < 0 || x >= count; })) continue;
            Vector3 f = Vector3::Cross(positions_[v[1]] - positions_[v[0]], positions_[v[2]] - positions_[v[0]]);
            float len = f.Magnitude();
            if (len < 1e-20f) continue;
            f = f / len;
            for (int e = 0; e < 3; ++e) {
                uint32_t a = weldOf[v[e]], b = weldOf[v[(e + 1) % 3]];
                // Both ends welded to the same vertex, so this side has no length.
                if (a == b) continue;
                // The smaller index goes in the high half, so neighbouring faces that run along
                // the edge in opposite directions find the same record: 3 to 7 and 7 to 3 both
                // give (3 << 32) | 7.
                uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
                auto [it, fresh] = edges.try_emplace(key);
                EdgeRec& r = it->second;
                if (fresh) {
                    r.a = a;
                    r.b = b;
                    r.n0 = f;
                    order.push_back(key);
                } else if (Vector3::Dot(r.n0, f) < cosCrease) {
                    r.fold = true;
                }
                ++r.faces;
            }
        }
    for (uint64_t key : order) {
        const EdgeRec& r = edges[key];
        if (r.faces == 1 || r.fold) {
            edges_.push_back(r.a);
            edges_.push_back(r.b);
        }
    }
    return edges_;
}

// ------------------------------------------------------------------ primitives

namespace {

// Collects vertices and indices for the built-in shapes. Each face adds its own vertices, so flat
// sides keep flat normals, and Make turns the result into a mesh.
struct Builder {
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<int> idx;

    // A quad seen from outside (looking against `normal`): `right` and `up` are its half axes.
    void Face(Vector3 c, Vector3 right, Vector3 up, Vector3 normal) {
        int base = static_cast<int>(p.size());
        // Top left, top right, bottom left, bottom right as seen from outside. The indices 0 1 2
        // and 2 1 3 then both wind clockwise, which is the front side here.
        Vector3 corners[4] = {c - right + up, c + right + up, c - right - up, c + right - up};
        Vector2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            p.push_back(corners[i]);
            n.push_back(normal);
            uv.push_back(uvs[i]);
        }
        for (int i : {0, 1, 2, 2, 1, 3}) idx.push_back(base + i);
    }
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc) {
        int base = static_cast<int>(p.size());
        // The normal follows from the winding, so callers must pass the corners clockwise as seen
        // from outside.
        Vector3 f = Vector3::Cross(b - a, c - a).Normalized();
        for (auto [q, t] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
            p.push_back(q);
            n.push_back(f);
            uv.push_back(t);
        }
        for (int i : {0, 1, 2}) idx.push_back(base + i);
    }
    // A box face on the side `normal` of a box centred at `c` with half size `h`.
    void BoxFace(Vector3 c, Vector3 h, Vector3 normal) {
        // Top and bottom sides can't use +y as their up axis, since it runs along the normal and
        // the cross product would be zero; they use +z.
        Vector3 up = std::fabs(normal.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = Vector3::Cross(up, normal * -1.0f);
        // Picks the half size along an axis-aligned unit vector, whatever its sign. For half sizes
        // (0.5, 0.25, 0.5) the top side sits 0.25 above the centre.
        auto along = [&](Vector3 axis) {
            return std::fabs(axis.x) * h.x + std::fabs(axis.y) * h.y + std::fabs(axis.z) * h.z;
        };
        Face(c + normal * along(normal), right * along(right), up * along(up), normal);
    }
    void Box(Vector3 c, Vector3 h) {
        for (Vector3 nrm : {Vector3::Up(), Vector3::Down(), Vector3::Left(), Vector3::Right(), Vector3::Forward(),
                            Vector3::Back()})
            BoxFace(c, h, nrm);
    }
    // Moves the collected data into the mesh, so a builder is good for one call. Tangents come
    // after positions, normals, UVs and triangles because they are computed from all four.
    std::shared_ptr<Mesh> Make(const std::string& name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(p));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(idx));
        m->RecalculateTangents();
        m->RecalculateBounds();
        return m;
    }
};

}  // namespace

// Builds a new mesh on each call, named after the shape; callers that want to share one must keep
// it. An unknown name logs an error and returns null.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(const std::string& shape) {
    Builder b;
    if (shape == "Cube") {
        b.Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    } else if (shape == "HalfBlock") {
        // The lower half of a unit cell, so it sits on the same floor as a cube.
        b.Box({0, -0.25f, 0}, {0.5f, 0.25f, 0.5f});
    } else if (shape == "Quad") {
        // Faces a camera that looks along +z.
        b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::Back());
    } else if (shape == "Plane") {
        // Half axes of 5 make a square of 10 by 10 units, with the UVs running from 0 to 1 once
        // across it.
        b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, Vector3::Up());
    } else if (shape == "Slope") {
        // A ramp rising from the front edge (z = -0.5, bottom) to the back (z = +0.5, top).
        const float h = 0.5f;
        b.BoxFace({0, 0, 0}, {h, h, h}, Vector3::Down());
        b.BoxFace({0, 0, 0}, {h, h, h}, Vector3::Forward());
        Vector3 slopeN = Vector3(0, 1, -1).Normalized();
        // The up half axis (0, h, h) runs from the centre to the top back edge, so this one face
        // covers the whole ramp.
        b.Face({0, 0, 0}, {h, 0, 0}, {0, h, h}, slopeN);
        b.Triangle({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {1, 0}, {0, 0}, {0, 1});
        // The corner order is reversed against the left side so that this normal points to +x.
        b.Triangle({h, -h, -h}, {h, h, h}, {h, -h, h}, {0, 0}, {1, 1}, {1, 0});
    } else if (shape == "Cylinder") {
        const int segs = 16;
        const float r = 0.5f, h = 0.5f;
        for (int i = 0; i < segs; ++i) {
            float a0 = PI * 2.0f * i / segs, a1 = PI * 2.0f * (i + 1) / segs;
            // Angle 0 lies on +z, and each of the 16 segments turns 22.5 degrees towards +x.
            Vector3 p0{std::sin(a0) * r, 0, std::cos(a0) * r}, p1{std::sin(a1) * r, 0, std::cos(a1) * r};
            Vector3 up{0, h, 0};
            float u0 = float(i) / segs, u1 = float(i + 1) / segs;
            // Side: seen from outside, p1 is on the left of p0 (angles grow toward +x from +z).
            int base = static_cast<int>(b.p.size());
            Vector3 n0 = Vector3(p0.x, 0, p0.z).Normalized(), n1 = Vector3(p1.x, 0, p1.z).Normalized();
            // Neighbouring segments repeat their shared corners, which lets u reach 1 at the seam
            // instead of jumping back to 0. The radial normals n0 and n1 agree between neighbours,
            // so the side shades as round.
            b.p.insert(b.p.end(), {p1 + up, p0 + up, p1 - up, p0 - up});
            b.n.insert(b.n.end(), {n1, n0, n1, n0});
            b.uv.insert(b.uv.end(), {{u1, 1}, {u0, 1}, {u1, 0}, {u0, 0}});
            for (int k : {0, 1, 2, 2, 1, 3}) b.idx.push_back(base + k);
            b.Triangle(up, p0 + up, p1 + up, {0.5f, 0.5f}, {0.5f + p0.x, 0.5f + p0.z}, {0.5f + p1.x, 0.5f + p1.z});
            // The bottom cap takes p1 before p0 so that it faces down.
            b.Triangle(up * -1.0f, p1 - up, p0 - up, {0.5f, 0.5f}, {0.5f + p1.x, 0.5f + p1.z},
                       {0.5f + p0.x, 0.5f + p0.z});
        }
    } else {
        Log::Error("Unknown mesh primitive {0}", shape);
        return nullptr;
    }
    return b.Make(shape);
}

// Reads and checks all streams and index lists before building the mesh, so a bad document costs
// one error and returns null.
std::shared_ptr<Mesh> Mesh::FromJson(const Json& doc, const std::string& name) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
        Log::Error("Mesh {0} couldn't be read: {1}", name, why);
        return nullptr;
    };
    if (!doc.is_object()) return fail("not a JSON object");
    // A missing key is fine and leaves `out` empty, which is why "positions" gets its own empty
    // test. Seven numbers with a stride of 3 fail, as 7 % 3 is 1.
    auto floats = [&](const char* key, size_t stride, std::vector<float>& out) -> bool {
        out.clear();
        if (!doc.contains(key)) return true;
        const Json& a = doc[key];
        if (!a.is_array() || a.size() % stride != 0) return false;
        for (auto& v : a) {
            if (!v.is_number()) return false;
            out.push_back(v.get<float>());
        }
        return true;
    };
    std::vector<float> pos, nrm, uv, col;
    if (!floats("positions", 3, pos) || pos.empty()) return fail("\"positions\" must hold x, y, z triples");
    if (!floats("normals", 3, nrm)) return fail("\"normals\" must hold x, y, z triples");
    if (!floats("uvs", 2, uv)) return fail("\"uvs\" must hold u, v pairs");
    if (!floats("colors", 4, col)) return fail("\"colors\" must hold r, g, b, a quadruples");
    const size_t n = pos.size() / 3;
    if ((!nrm.empty() && nrm.size() / 3 != n) || (!uv.empty() && uv.size() / 2 != n) ||
        (!col.empty() && col.size() / 4 != n))
        return fail("the vertex streams have different lengths");
    std::vector<std::vector<int>> subs;
    auto readIndices = [&](const Json& a) -> bool {
        if (!a.is_array()) return false;
        std::vector<int> idx;
        for (auto& v : a) {
            if (!v.is_number_integer()) return false;
            idx.push_back(v.get<int>());
        }
        subs.push_back(std::move(idx));
        return true;
    };
    // "submeshes" wins when both keys are present; "indices" is then not read.
    if (doc.contains("submeshes")) {
        if (!doc["submeshes"].is_array()) return fail("\"submeshes\" must be a list of index lists");
        for (auto& s : doc["submeshes"])
            if (!readIndices(s)) return fail("\"submeshes\" must be a list of index lists");
    } else if (doc.contains("indices")) {
        if (!readIndices(doc["indices"])) return fail("\"indices\" must be a list of integers");
    }
    auto m = std::make_shared<Mesh>(name);
    std::vector<Vector3> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
    // 65536 vertices still fit 16-bit indices, because the highest index is 65535. The format is
    // set before Validate, which tests the indices against it.
    m->SetIndexFormat(n > 65536 ? IndexFormat::UInt32 : IndexFormat::UInt16);
    m->SetVertices(std::move(p));
    if (!uv.empty()) {
        std::vector<Vector2> t(n);
        for (size_t i = 0; i < n; ++i) t[i] = {uv[i * 2], uv[i * 2 + 1]};
        m->SetUVs(std::move(t));
    }
    if (!col.empty()) {
        std::vector<Color> c(n);
        for (size_t i = 0; i < n; ++i) c[i] = {col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]};
        m->SetColors(std::move(c));
    }
    for (size_t s = 0; s < subs.size(); ++s) m->SetTriangles(std::move(subs[s]), static_cast<int>(s));
    if (std::string problem = m->Validate(); !problem.empty()) return fail(problem);
    if (!nrm.empty()) {
        std::vector<Vector3> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = {nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]};
        m->SetNormals(std::move(v));
    } else {
        m->RecalculateNormals();
    }
    m->RecalculateTangents();
    m->RecalculateBounds();
    return m;
}

}  // namespace engine
