/*
 * Chooses a settings store in memory or in a folder and makes it current; on destruction, unsaved
 * changes are written before the pointer is cleared.
 */
#include "engine/platform/Platform.h"

namespace engine {

PlatformServices::PlatformServices(PlatformOptions options) {
    Device::Configure(options.device);
    settings_ = options.saveDir.empty() ? std::make_unique<StoredSettings>()
                                        : std::make_unique<StoredSettings>(options.saveDir);
    StoredSettings::SetCurrent(settings_.get());
}

PlatformServices::~PlatformServices() {
    if (settings_->Dirty()) settings_->Save();
    StoredSettings::SetCurrent(nullptr);
}

}  // namespace engine
