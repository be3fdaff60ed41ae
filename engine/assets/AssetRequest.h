// Handles of background work of the asset store. Read them on the main thread only: they change
// only at the start of a frame (AssetStore::BeginFrame) or inside a synchronous load.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Asset.h"

namespace engine {

// An asynchronous load by path.
class AssetRequest {
public:
    explicit AssetRequest(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    bool IsDone() const { return done_; }
    // The asset once done; none when the path names no asset or the file is broken. Holding the
    // request holds the asset.
    const std::shared_ptr<Asset>& GetAsset() const { return asset_; }
    template <typename T> std::shared_ptr<T> Get() const { return std::dynamic_pointer_cast<T>(asset_); }

    void Complete(std::shared_ptr<Asset> asset) {
        asset_ = std::move(asset);
        done_ = true;
    }

private:
    std::string path_;
    bool done_ = false;
    std::shared_ptr<Asset> asset_;
};
using AssetRequestPtr = std::shared_ptr<AssetRequest>;

// A background read of a file of the data folder (the album's picture streaming).
class DataRequest {
public:
    explicit DataRequest(std::string address) : address_(std::move(address)) {}
    const std::string& Address() const { return address_; }
    bool IsDone() const { return done_; }
    bool Failed() const { return done_ && !error_.empty(); }
    // The error text of a failed read ("" when it succeeded).
    const std::string& Error() const { return error_; }
    // The file's bytes once done.
    const std::string& Bytes() const { return bytes_; }

    void Complete(std::string bytes, std::string error) {
        bytes_ = std::move(bytes);
        error_ = std::move(error);
        done_ = true;
    }

private:
    std::string address_;
    bool done_ = false;
    std::string bytes_, error_;
};
using DataRequestPtr = std::shared_ptr<DataRequest>;

}  // namespace engine
