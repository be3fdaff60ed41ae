// Base of every loadable asset (meshes, materials, textures, clips, fonts, text). Component fields
// that hold std::shared_ptr<T> of an Asset type are written to prefabs as the asset's path.
#pragma once

#include <string>

#include "engine/core/InstanceId.h"

namespace engine {

class Asset {
public:
    Asset() : id_(NextInstanceId()) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    InstanceId GetInstanceId() const { return id_; }
    // Path in the built-in store without extension ("Mesh/Cube"); empty for assets made in code.
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    InstanceId id_;
    std::string path_;
    std::string name_;
};

}  // namespace engine
