// The operating system's services as the program uses them on Linux: files by UTF-8
// names, a file created only when new, a file replaced whole, and the player's folders
// from XDG's variables and user-dirs.dirs. (The Windows side is tested under Wine:
// tests/windows/wine_test.sh.) Every test works in a folder of its own, with HOME and
// the XDG folders pointing there.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class System : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("rotorfire_system_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
        home = (folder / "home").string();
        setenv("HOME", home.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_PICTURES_DIR"})
            unsetenv(name);
    }

    void TearDown() override { fs::remove_all(folder); }

    static std::string Contents(const std::string& path) {
        std::ifstream file(os::PathOf(path));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The names in the folder, sorted.
    std::string Names(const fs::path& where) const {
        std::string names;
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(where))
            found.push_back(os::Utf8Of(entry.path().filename()));
        std::sort(found.begin(), found.end());
        for (const std::string& name : found)
            names += name + " ";
        return names;
    }

    fs::path folder;
    std::string home;
};

TEST_F(System, NamesBeyondAsciiGoThroughWhole) {
    const std::string name = os::Join(os::Utf8Of(folder), "Zboruri lui Ștefan");
    std::string error;
    ASSERT_TRUE(os::MakeFolders(os::Join(name, "adânc"), error)) << error;
    const std::string file = os::Join(os::Join(name, "adânc"), "zbor ă.demo");
    FILE* out = os::Open(file, "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("x", out);
    std::fclose(out);
    EXPECT_TRUE(fs::exists(folder / fs::path(u8"Zboruri lui Ștefan") / fs::path(u8"adânc") /
                           fs::path(u8"zbor ă.demo")));
    EXPECT_TRUE(os::Exists(file));
    EXPECT_TRUE(os::IsFolder(name));
    EXPECT_FALSE(os::IsFolder(file));
    EXPECT_EQ(Contents(file), "x");
    EXPECT_EQ(os::Utf8Of(os::PathOf(file)), file);
}

TEST_F(System, ExclusiveCreationRefusesAFileThatExists) {
    const std::string file = os::Join(os::Utf8Of(folder), "once.png");
    FILE* first = os::Open(file, "wbx");
    ASSERT_NE(first, nullptr);
    std::fputs("first", first);
    std::fclose(first);
    errno = 0;
    EXPECT_EQ(os::Open(file, "wbx"), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Contents(file), "first");
}

TEST_F(System, AReplacementTakesThePlaceOfAnExistingFileAtOnce) {
    const std::string from = os::Join(os::Utf8Of(folder), "flight.demo.part");
    const std::string to = os::Join(os::Utf8Of(folder), "flight.demo");
    std::ofstream(from) << "new";
    std::ofstream(to) << "old";
    std::string error;
    ASSERT_TRUE(os::Replace(from, to, error)) << error;
    EXPECT_EQ(Contents(to), "new");
    EXPECT_FALSE(os::Exists(from));
    EXPECT_FALSE(os::Replace(from, to, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(System, AnAtomicWriteMakesTheFoldersReplacesTheFileAndLeavesNothingElse) {
    const std::string file = os::Join(os::Join(os::Utf8Of(folder), "a/b"), "settings.toml");
    std::string error;
    ASSERT_TRUE(os::WriteAtomically(file, "version = 1\n", error)) << error;
    EXPECT_EQ(Contents(file), "version = 1\n");
    ASSERT_TRUE(os::WriteAtomically(file, "version = 2\n", error)) << error;
    EXPECT_EQ(Contents(file), "version = 2\n");
    EXPECT_EQ(Names(folder / "a" / "b"), "settings.toml ");
    // Readable like any other file the player makes, not private as a temporary one.
    EXPECT_NE(
        fs::status(folder / "a" / "b" / "settings.toml").permissions() & fs::perms::group_read,
        fs::perms::none);
    // A folder where the file should go: the write fails, says why and leaves nothing.
    fs::create_directories(folder / "taken" / "settings.toml");
    const std::string blocked = os::Join(os::Utf8Of(folder / "taken"), "settings.toml");
    EXPECT_FALSE(os::WriteAtomically(blocked, "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Names(folder / "taken"), "settings.toml ");
}

TEST_F(System, ThePlayersFoldersFollowXdgThenHome) {
    EXPECT_EQ(os::FolderOf(os::UserFolder::Config), home + "/.config/rotorfire");
    EXPECT_EQ(os::FolderOf(os::UserFolder::Data), home + "/.local/share/rotorfire");
    EXPECT_EQ(os::FolderOf(os::UserFolder::Pictures), "");  // no ~/Pictures yet
    fs::create_directories(folder / "home" / "Pictures");
    EXPECT_EQ(os::FolderOf(os::UserFolder::Pictures), home + "/Pictures");

    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    EXPECT_EQ(os::FolderOf(os::UserFolder::Config), (folder / "config" / "rotorfire").string());
    EXPECT_EQ(os::FolderOf(os::UserFolder::Data), (folder / "data" / "rotorfire").string());
    // user-dirs.dirs in XDG_CONFIG_HOME names the pictures folder, once it exists.
    fs::create_directories(folder / "config");
    std::ofstream(folder / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(os::FolderOf(os::UserFolder::Pictures), home + "/Pictures");
    fs::create_directories(folder / "home" / "Bilder");
    EXPECT_EQ(os::FolderOf(os::UserFolder::Pictures), home + "/Bilder");
    // XDG_PICTURES_DIR itself comes first.
    fs::create_directories(folder / "shots");
    setenv("XDG_PICTURES_DIR", (folder / "shots").c_str(), 1);
    EXPECT_EQ(os::FolderOf(os::UserFolder::Pictures), (folder / "shots").string());

    // A relative XDG folder does not count; without a home there is no folder.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    unsetenv("HOME");
    EXPECT_EQ(os::FolderOf(os::UserFolder::Config), "");
    EXPECT_FALSE(os::PortableMode());  // no portable.txt beside the test
}

TEST(UserDirs, ThePicturesLineNamesTheFolder) {
    struct Case {
        const char* text;
        const char* folder;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/p/B"},
        {"XDG_PICTURES_DIR=\"relative\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"# XDG_PICTURES_DIR=\"$HOME/Commented\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Unclosed\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(os::UserDirsPictures(c.text, "/home/p"), c.folder);
    }
    EXPECT_EQ(os::UserDirsPictures("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""), "");
}

}  // namespace
