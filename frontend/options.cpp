#include "frontend/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string_view>

#include "daily/daily_world.h"
#include "generated/version.h"

namespace {

constexpr int32_t kMinWindowWidth = 320;  // pixels: the picture at its own size
constexpr int32_t kMinWindowHeight = 200;
constexpr int32_t kMaxWindowSide = 16384;
constexpr int32_t kMaxScale = 12;

// The controls, for --help; the README and the man page carry the same table.
constexpr const char* kControls = R"(Controls:
  Mouse            the control stick: left/right turns, up dives, down climbs
  Arrow keys       move the stick by 10 a frame (while the mouse rests)
  A / S            throttle up / down
  Left button, Right Ctrl   gun
  Right button, Space       missile
  E / W            lock range up / down (200 to 2400)
  H                map on / off
  C                cockpit frame on / off
  Enter            god mode on / off (learn to fly without dying)
  Escape           end the game
  P, Pause         pause and resume (losing the focus pauses too)
  R                centre the stick
  M                sound on / off
  F11              fullscreen on / off
  F12              save a screenshot (PNG) to your Pictures folder
)";

// A whole number in [low, high] written in plain decimal digits, nothing else.
bool ParseWhole(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value >= low && value <= high;
}

std::string Quoted(const std::string& value) {
    return "'" + value + "'";
}

// A check that CLI11 runs on the text of an option; an empty result accepts it.
CLI::Validator WholeNumber(int64_t low, int64_t high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            int64_t value = 0;
            if (ParseWhole(text, low, high, value)) return {};
            return Quoted(text) + " is not a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        },
        "");
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int64_t w = 0, h = 0;
    if (!ParseWhole(std::string_view(text).substr(0, x), 1, kMaxWindowSide, w)) return false;
    if (!ParseWhole(std::string_view(text).substr(x + 1), 1, kMaxWindowSide, h)) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

CLI::Validator WindowSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int32_t w = 0, h = 0;
            if (!ParseSize(text, w, h)) return Quoted(text) + " is not a size like 960x600";
            if (w < kMinWindowWidth || h < kMinWindowHeight) {
                return Quoted(text) + " is smaller than the picture (320x200)";
            }
            return {};
        },
        "");
}

int32_t ToInt32(const std::string& text) {
    int64_t value = 0;
    ParseWhole(text, INT32_MIN, INT32_MAX, value);
    return static_cast<int32_t>(value);
}

// Options that exclude each other or need another, checked after parsing.
std::string CheckCombinations(const Options& o) {
    const bool window = o.windowWidth != 0;
    if (window && o.scale != 0) return "--window and --scale cannot be used together";
    const int modes = (o.recordPath.empty() ? 0 : 1) + (o.playPath.empty() ? 0 : 1) +
                      (o.timedemoPath.empty() ? 0 : 1);
    if (modes > 1) return "--record, --play and --timedemo cannot be used together";
    if (o.force && o.recordPath.empty()) return "--force only applies to --record";
    if (!o.gifPath.empty() && o.playPath.empty()) return "--gif needs --play FILE";
    if (o.gifScale != 1 && o.gifPath.empty()) return "--gif-scale only applies to --gif";
    if (o.seedGiven && (!o.playPath.empty() || !o.timedemoPath.empty())) {
        return "--seed cannot be used with a demo, which carries its own seed";
    }
    if (o.daily && o.seedGiven) return "--daily and --seed cannot be used together";
    if (o.daily && (!o.playPath.empty() || !o.timedemoPath.empty())) {
        return "--daily cannot be used with a demo, which carries its own seed";
    }
    if (!o.submitPath.empty()) {
        if (modes > 0 || o.daily) return "--submit cannot be used with another mode";
        if (o.serverUrl.empty()) return "--submit needs --server URL";
        if (o.playerName.empty()) return "--submit needs --name NAME";
    }
    return {};
}

// The part of CLI11's message after its first ": " (the unexpected words), quoted.
std::string AfterColon(const std::string& text) {
    const size_t colon = text.find(": ");
    return Quoted(colon == std::string::npos ? text : text.substr(colon + 2));
}

// The option named before CLI11's first ':'.
std::string BeforeColon(const std::string& text) {
    return text.substr(0, text.find(':'));
}

// CLI11 words some errors for programs with many options; this keeps each to
// one line that starts with the option or the unknown word.
std::string OneLine(const CLI::ParseError& error) {
    std::string text = error.what();
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

}  // namespace

std::string VersionLine() {
    return std::string("rotorfire ") + ROTORFIRE_VERSION;
}

ParseOutcome ParseOptions(int argc, const char* const* argv, Options& options,
                          std::string& message) {
    Options o;
    CLI::App app(
        "Rotorfire: fly a gunship over a 10,000 by 10,000 world and hunt ten enemy "
        "helicopters that fire back.",
        "rotorfire");
    app.set_help_flag("-h,--help", "Print this help and exit");
    bool version = false;
    app.add_flag("--version", version, "Print the name and version and exit");
    std::string seed, window, scale, volume, gifScale;
    app.add_option("--seed", seed, "Fly the world of seed N (0 to 4294967295) instead of a new one")
        ->type_name("N")
        ->check(WholeNumber(0, UINT32_MAX));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_option("--window", window, "Start with a window of W by H pixels")
        ->type_name("WxH")
        ->check(WindowSize());
    app.add_option("--scale", scale, "Start with a window N times 320x200, whole multiples only")
        ->type_name("N")
        ->check(WholeNumber(1, kMaxScale));
    app.add_flag("--classic-keys", o.classicKeys,
                 "Enter, H and C toggle in every frame they are held, as in the original");
    app.add_flag("--classic-mouse", o.classicMouse,
                 "The desktop pointer's place is the stick, as in the original (not captured)");
    app.add_flag("--once", o.once, "Exit after the end screen instead of showing the summary");
    app.add_flag("--mute", o.mute, "Start with the sound off (M toggles)");
    app.add_option("--volume", volume, "Sound volume, 0 to 100 (default 100)")
        ->type_name("N")
        ->check(WholeNumber(0, 100));
    app.add_flag("--no-gamepad", o.noGamepad, "Ignore game controllers and joysticks");
    app.add_option("--record", o.recordPath, "Play and record the flight as a demo in FILE")
        ->type_name("FILE");
    app.add_flag("--force", o.force, "Let --record replace an existing FILE");
    app.add_option("--play", o.playPath, "Show the demo in FILE (Escape stops it, P pauses it)")
        ->type_name("FILE");
    app.add_option("--timedemo", o.timedemoPath,
                   "Play the demo in FILE as fast as possible, without a window, and time it")
        ->type_name("FILE");
    app.add_option("--gif", o.gifPath, "With --play: write the demo as an animated GIF instead")
        ->type_name("OUT.gif");
    app.add_option("--gif-scale", gifScale, "The GIF's size: 1 (320x200) or 2 (640x400)")
        ->type_name("N")
        ->check(WholeNumber(1, 2));
    app.add_flag("--daily", o.daily,
                 "Fly today's world: the same for everyone, chosen by the date (UTC)");
    app.add_option("--submit", o.submitPath,
                   "Send the demo in FILE to the score server, which replays it, and say "
                   "what it answered")
        ->type_name("FILE");
    app.add_option("--server", o.serverUrl, "The score server, e.g. http://localhost:8080")
        ->type_name("URL");
    app.add_option("--name", o.playerName,
                   "Your name on the score board: 1 to 16 printable ASCII characters")
        ->type_name("NAME");
    app.add_flag("--verbose", o.verbose, "Print the seed and what the program could not do");
    app.footer(kControls);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        return ParseOutcome::ShowHelp;
    } catch (const CLI::ExtrasError& error) {
        message = "unknown option or argument " + AfterColon(error.what());
        return ParseOutcome::Error;
    } catch (const CLI::ArgumentMismatch& error) {
        message = BeforeColon(error.what()) + " needs a value";
        return ParseOutcome::Error;
    } catch (const CLI::ParseError& error) {
        message = OneLine(error);
        return ParseOutcome::Error;
    }
    if (version) {
        message = VersionLine();
        return ParseOutcome::ShowVersion;
    }
    if (!seed.empty()) {
        int64_t value = 0;
        ParseWhole(seed, 0, UINT32_MAX, value);
        o.seedGiven = true;
        o.seed = static_cast<uint32_t>(value);
    }
    if (!window.empty()) ParseSize(window, o.windowWidth, o.windowHeight);
    if (!scale.empty()) o.scale = ToInt32(scale);
    if (!volume.empty()) o.volume = ToInt32(volume);
    if (!gifScale.empty()) o.gifScale = ToInt32(gifScale);
    message = CheckCombinations(o);
    if (!message.empty()) return ParseOutcome::Error;
    if (o.daily) {
        o.seedGiven = true;
        o.seed = DailySeed(TodayUtc());
    }
    options = o;
    return ParseOutcome::Run;
}
