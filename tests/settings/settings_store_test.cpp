// The settings file on disk: found where XDG says, created only when a setting
// changes, written whole or not at all, never rewritten when it could not be
// read, and one line when it cannot be written. Every test works in a folder of
// its own, with HOME and XDG_CONFIG_HOME pointing there.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("rotorfire_settings_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        usual = folder / "config" / "rotorfire" / "settings.toml";
    }

    void TearDown() override { fs::remove_all(folder); }

    static std::string Contents(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Loads, saying what the load said on standard error.
    static std::string Load(const std::string& path = "") {
        testing::internal::CaptureStderr();
        LoadStoredSettings(path);
        return testing::internal::GetCapturedStderr();
    }

    static std::string Save() {
        testing::internal::CaptureStderr();
        SaveStoredSettings();
        return testing::internal::GetCapturedStderr();
    }

    fs::path folder;
    fs::path usual;
};

TEST_F(SettingsStore, AMissingFileIsTheDefaultsAndAppearsOnlyWhenASettingChanges) {
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(StoredSettingsPath(), usual.string());
    EXPECT_EQ(StoredSettings().session.volume, 100);
    EXPECT_EQ(Save(), "");
    EXPECT_FALSE(fs::exists(usual)) << "nothing changed, nothing written";
    StoredSettings().session.volume = 35;
    EXPECT_EQ(Save(), "");
    ASSERT_TRUE(fs::exists(usual));
    EXPECT_NE(Contents(usual).find("volume = 35"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(usual.parent_path()))
        EXPECT_EQ(entry.path(), usual) << "no temporary file is left";
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(StoredSettings().session.volume, 35);
}

TEST_F(SettingsStore, WithoutXdgConfigHomeTheFileIsInTheHomeFolder) {
    unsetenv("XDG_CONFIG_HOME");
    Load();
    EXPECT_EQ(StoredSettingsPath(),
              (folder / "home" / ".config" / "rotorfire" / "settings.toml").string());
}

TEST_F(SettingsStore, ConfigNamesAnotherFileAndAFileThatIsNotTomlIsNeverRewritten) {
    const fs::path named = folder / "mine.toml";
    const std::string text = "[window]\nwidth = = 3\n";
    std::ofstream(named) << text;
    const std::string said = Load(named.string());
    EXPECT_EQ(said.rfind("rotorfire: " + named.string() + ":2: not a settings file", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    StoredSettings().session.volume = 10;
    EXPECT_EQ(Save(), "");
    EXPECT_EQ(Contents(named), text) << "the player's file is not lost";
    EXPECT_FALSE(fs::exists(usual));
}

// A folder of the file's path that has become a file: as unwritable for root as for
// anyone.
TEST_F(SettingsStore, AFileThatCannotBeWrittenIsOneLineAndNothingElse) {
    const fs::path place = folder / "place";
    fs::create_directories(place);
    std::ofstream(place / "settings.toml") << "[sound]\nvolume = 20\n";
    Load((place / "settings.toml").string());
    EXPECT_EQ(StoredSettings().session.volume, 20);
    fs::rename(place, folder / "moved");
    std::ofstream(place) << "not a folder";
    StoredSettings().session.volume = 90;
    const std::string said = Save();
    EXPECT_EQ(said.rfind(
                  "rotorfire: " + (place / "settings.toml").string() + ": settings not saved (", 0),
              0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(Contents(place), "not a folder");
}

}  // namespace
