// One configured pool of the pool manager, set on the component in a scene:
//   {"type": "EasyObjectPool", "poolInfo": [{"poolName": "Spark", "template": {"object": "Spark"},
//                                             "poolSize": 4, "fixedSize": true}]}
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneObject.h"

namespace Quillon::Library {

struct PoolInfo {
    std::string poolName;
    engine::SceneObject* template_ = nullptr;  // "template" in documents (a C++ keyword here)
    int32_t poolSize = 1;                      // clones made when the pool is created
    bool fixedSize = false;                    // true: the pool never grows
};

}  // namespace Quillon::Library

namespace engine {

template <> struct FieldTraits<Quillon::Library::PoolInfo> {
    using T = Quillon::Library::PoolInfo;
    static void Copy(const T& s, T& d, const RefMap& m) {
        d.poolName = s.poolName;
        FieldTraits<SceneObject*>::Copy(s.template_, d.template_, m);
        d.poolSize = s.poolSize;
        d.fixedSize = s.fixedSize;
    }
    static Json Write(const T& v, WriteContext& ctx) {
        Json j = Json::object();
        j["poolName"] = v.poolName;
        j["template"] = FieldTraits<SceneObject*>::Write(v.template_, ctx);
        j["poolSize"] = v.poolSize;
        j["fixedSize"] = v.fixedSize;
        return j;
    }
    // Every key is optional; an unknown key or a value of the wrong type is a wrong value.
    static bool Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_object()) return false;
        T out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool ok = key == "poolName"    ? FieldTraits<std::string>::Read(*it, out.poolName, ctx)
                      : key == "template"  ? FieldTraits<SceneObject*>::Read(*it, out.template_, ctx)
                      : key == "poolSize"  ? FieldTraits<int32_t>::Read(*it, out.poolSize, ctx)
                      : key == "fixedSize" ? FieldTraits<bool>::Read(*it, out.fixedSize, ctx)
                                           : false;
            if (!ok) return false;
        }
        v = out;
        return true;
    }
};

}  // namespace engine
