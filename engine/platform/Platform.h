// The platform service the application creates: it owns the stored settings (installed as
// StoredSettings::Current()) and configures the device facts. Settings changed but not saved are
// written when the service goes away at the end of the run.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/World.h"

namespace engine {

struct PlatformOptions {
    std::string saveDir;  // folder of the stored settings ("": kept in memory only)
    DeviceOptions device;
};

class PlatformServices : public System {
public:
    explicit PlatformServices(PlatformOptions options);
    ~PlatformServices() override;

    StoredSettings& Settings() { return *settings_; }

private:
    std::unique_ptr<StoredSettings> settings_;
};

}  // namespace engine
