// The browser's settings: the defaults, changed for the visit only. Keeping them
// in the page's storage is still to come.
#include "settings/settings_store.h"

namespace {

PlayerSettings stored;
const std::string kNoPath;

}  // namespace

void LoadStoredSettings(const std::string&) {
    stored = DefaultPlayerSettings();
}

PlayerSettings& StoredSettings() {
    return stored;
}

void SaveStoredSettings() {}

const std::string& StoredSettingsPath() {
    return kNoPath;
}
