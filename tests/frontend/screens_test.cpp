// The help page and the settings screen through the real front end, the game
// loop and the headless backend: keys pressed as a player presses them.
#include "frontend/screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/play.h"
#include "frontend/texts.h"
#include "loop/game_loop.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "settings/settings_store.h"
#include "tests/support/scripted_flight.h"

namespace {

namespace fs = std::filesystem;

// The settings go to a folder of the test's own, never the player's.
class SettingsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("rotorfire_screens_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        Again();
    }

    // Another run: the settings read again, the backend as new, a game of 30 frames.
    static void Again() {
        LoadStoredSettings("");
        headless::Reset();
        headless::SetMouse(160, 120, 0);
        headless::PressKeyAtFrame(kVkEscape, 30);
    }

    void TearDown() override {
        UseBindings(input::DefaultBindings());
        fs::remove_all(folder);
    }

    // Keys pressed on the summary, one at each wait, then Escape to quit.
    static void OnTheSummary(std::initializer_list<Key> keys) {
        for (Key key : keys)
            headless::PressKeyAtNextWaits(key);
        headless::PressKeyAtNextWaits(Key::Escape);
    }

    static void Down(int times) {
        for (int i = 0; i < times; ++i)
            headless::PressKeyAtNextWaits(Key::ArrowDown);
    }

    std::string FileText() const {
        std::ifstream file(folder / "config" / "rotorfire" / "settings.toml");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder;
};

constexpr int kOptionRows = 9;  // the options above the keys on the settings screen

TEST_F(SettingsScreen, RebindingAKeyWithKeyPressesChangesTheGameAndTheFile) {
    headless::PressKeyAtNextWaits(Key::O);
    Down(kOptionRows + BindingRowNamed("map"));
    OnTheSummary({Key::Enter, Key::Tab, Key::Escape});
    Options options;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(BindingKeys(BindingsInUse(), BindingRowNamed("map"))[0], Key::Tab);
    EXPECT_EQ(BindingKeys(StoredSettings().bindings, BindingRowNamed("map"))[0], Key::Tab);
    EXPECT_NE(FileText().find("map = [ \"Tab\" ]"), std::string::npos) << FileText();
}

TEST_F(SettingsScreen, EscapeCancelsABindingAndAKeyTakenIsSwapped) {
    headless::PressKeyAtNextWaits(Key::O);
    Down(kOptionRows + BindingRowNamed("map"));
    // Escape while waiting for the key keeps H; then C, the cockpit's, is swapped.
    OnTheSummary({Key::Enter, Key::Escape, Key::Enter, Key::C, Key::Escape});
    Options options;
    EXPECT_EQ(PlayGames(options), 0);
    const input::Bindings& bindings = StoredSettings().bindings;
    EXPECT_EQ(BindingKeys(bindings, BindingRowNamed("map"))[0], Key::C);
    EXPECT_EQ(BindingKeys(bindings, BindingRowNamed("cockpit"))[0], Key::H);
}

TEST_F(SettingsScreen, OptionsChangeAtOnceAndBackToDefaultsUndoesThem) {
    headless::PressKeyAtNextWaits(Key::O);
    headless::PressKeyAtNextWaits(Key::Enter);  // the language: English
    Down(1);
    headless::PressKeyAtNextWaits(Key::ArrowRight);  // sensitivity 1.25
    headless::PressKeyAtNextWaits(Key::ArrowRight);  // 1.5
    OnTheSummary({Key::Escape});
    Options options;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(Settings().language, Language::English);
    EXPECT_EQ(StoredSettings().session.mouseSensitivity, 1.5);
    EXPECT_NE(FileText().find("language = \"en\""), std::string::npos) << FileText();

    Again();
    headless::PressKeyAtNextWaits(Key::O);
    headless::PressKeyAtNextWaits(Key::PageDown);
    headless::PressKeyAtNextWaits(Key::End);  // the last row: back to defaults
    OnTheSummary({Key::Enter, Key::Escape});
    EXPECT_EQ(StoredSettings().session.language, Language::English) << "read back from the file";
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(StoredSettings().session.language, Language::Romanian);
    EXPECT_EQ(StoredSettings().session.mouseSensitivity, 1.0);
}

// The command line counts for its run, and is never written back.
TEST_F(SettingsScreen, TheCommandLineIsNeverWrittenBack) {
    headless::PressKeyAtNextWaits(Key::O);
    Down(kOptionRows + BindingRowNamed("map"));
    OnTheSummary({Key::Enter, Key::Tab, Key::Escape});
    Options options;
    options.classicMouse = true;
    options.volume = 20;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_TRUE(Settings().classicMouse);
    EXPECT_FALSE(StoredSettings().session.classicMouse);
    EXPECT_EQ(StoredSettings().session.volume, 100);
    EXPECT_NE(FileText().find("classic_mouse = false"), std::string::npos) << FileText();
}

// Every page of the help, in both languages, keeps its words inside its box: no
// line runs off it.
TEST(HelpPage, EveryPageFitsItsBox) {
    static Overlay overlay;
    for (Language language : {Language::Romanian, Language::English}) {
        const int pages = HelpPageCount(language);
        EXPECT_GE(pages, 3);
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page);
            BuildHelpOverlay(overlay, page, language, input::DefaultBindings());
            int outside = 0, inside = 0;
            for (int y = 0; y < kScreenHeight; ++y) {
                for (int x = 0; x < kScreenWidth; ++x) {
                    const uint8_t pixel = overlay.pixels[y * kScreenWidth + x];
                    const bool inBox = x >= 6 && x <= 313 && y >= 3 && y <= 196;
                    if (!inBox && pixel != kSeeThrough && pixel != Black) ++outside;
                    if (inBox && pixel != Black) ++inside;
                }
            }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 1000) << "words on the page";
        }
    }
    for (int row = 0; row < kBindingRowCount; ++row) {
        for (Language language : {Language::Romanian, Language::English})
            EXPECT_LE(BindingLabel(row, language).size(), 19u) << BindingLabel(row, language);
    }
}

// F1 pauses between two frames, and the flight goes on as if it had not.
TEST(HelpPage, F1PausesTheGameBetweenTwoFramesAndEscapeFliesOn) {
    static GameState game;
    uint64_t hashes[2] = {};
    for (int help = 0; help < 2; ++help) {
        scripted_flight::PrepareBackend();
        headless::HashPresentedPages();
        UseFrontScreens();
        if (help == 1) {
            headless::PressKeyAtFrame(Key::F1, 20);
            headless::PressKeyAtNextWaits(Key::ArrowRight, 3);
            headless::PressKeyAtNextWaits(Key::Escape);
        }
        struct Flight : PlainFlight {
            bool BeforeFrame(GameState& g, uint32_t frame) {
                if (frame > 60) return false;
                if (frame == 1) scripted_flight::SetTheScene(g);
                scripted_flight::SetInputs(static_cast<int>(frame - 1));
                return true;
            }
        } flight;
        const GameRun run = RunGameLoop(game, flight);
        hashes[help] = headless::PresentedHash();
        EXPECT_EQ(run.frames, 60u);
        EXPECT_EQ(headless::WaitsForInput(), help == 1 ? 6u : 0u);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
