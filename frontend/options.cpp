/*
 * Reads the command line into Options with CLI11. Options holding numbers are first taken as text
 * and checked by validators built on ParseWhole and ParseSize, then converted once parsing
 * succeeds, so a bad value fails with a message quoting its text. After the parse,
 * CheckCombinations refuses options that exclude or need each other, and only then does --daily
 * become a seed. ParseOptions returns ShowHelp or ShowVersion with the text to print, Error with
 * one line, or Run; options is written only on Run.
 */
#include "frontend/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string_view>
#include <vector>

#include "daily/daily_world.h"
#include "demo/demo_format.h"
#include "generated/version.h"
#include "platform/session.h"
#include "settings/player_settings.h"

namespace {

// The window may not be smaller than one unscaled picture; WindowSize refuses anything below
// these.
constexpr int32_t kMinWindowWidth = 320;  // pixels: the picture at its own size
constexpr int32_t kMinWindowHeight = 200;
// The largest side --window takes, and below it the largest --scale.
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
  Backspace        held: fly back in time (up to --rewind seconds)
  F5 / F9          save the flight to the quick slot / go on from it
  R                centre the stick
  M                sound on / off
  F1               help: the keys as bound, and what the screen's words mean
  O                (paused, or on the summary) the settings: keys, mouse, sound
  F11              fullscreen on / off
  F12              save a screenshot (PNG) to your Pictures folder
The demo player (with --play FILE):
  P, Space         pause and play       Left / Right   5 s back / ahead
  , / .            a frame back / ahead while paused
  Up / Down        faster / slower (1/4x to 16x)      Home / End   first / last frame
  0 to 9           to 0% to 90%         N / B          next / previous event
  T                take over: fly on from the frame shown (with --record FILE)
  Escape           stop

The keys can be changed in the settings (O) or the settings file; these are the
defaults.
)";

// A whole number in [low, high] written in plain decimal digits, nothing else.
bool ParseWhole(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    // Leading spaces, trailing text and values beyond int64 all fail in from_chars. '-' is
    // accepted, so negative ranges work.
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Example: '007' with [0, 100] gives 7 and passes; '1e3' stops at 'e' and fails.
    return error == std::errc() && stop == end && value >= low && value <= high;
}

std::string Quoted(const std::string& value) {
    return "'" + value + "'";
}

// A check that CLI11 runs on the text of an option; an empty result accepts it.
// A number out of range says which way.
CLI::Validator WholeNumber(int64_t low, int64_t high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            int64_t value = 0;
            if (ParseWhole(text, low, high, value)) return {};
            if (ParseWhole(text, INT64_MIN, INT64_MAX, value)) {
                if (value > high)
                    return Quoted(text) + " is too big (at most " + std::to_string(high) + ")";
                return Quoted(text) + " is too small (at least " + std::to_string(low) + ")";
            }
            return Quoted(text) + " is not a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        },
        "");
}

enum class SizeReading { Size, NotASize, TooBig };

// Splits at the first 'x', and both sides must be whole numbers of at least 1. Examples: '960x600'
// is a Size; '960x', '0x600' and '960X600' are NotASize; '99999x1' is TooBig.
SizeReading ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return SizeReading::NotASize;
    int64_t w = 0, h = 0;
    const std::string_view wide = std::string_view(text).substr(0, x);
    const std::string_view high = std::string_view(text).substr(x + 1);
    if (!ParseWhole(wide, 1, INT64_MAX, w) || !ParseWhole(high, 1, INT64_MAX, h)) {
        // Digits beyond what 64 bits hold are a size too, and too big.
        const auto digits = [](std::string_view part) {
            return !part.empty() && part.find_first_not_of("0123456789") == part.npos &&
                   part.find_first_not_of('0') != part.npos;
        };
        return digits(wide) && digits(high) ? SizeReading::TooBig : SizeReading::NotASize;
    }
    if (w > kMaxWindowSide || h > kMaxWindowSide) return SizeReading::TooBig;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return SizeReading::Size;
}

// A text passing both checks is a Size of at least 320x200, so the later ParseSize in ParseOptions
// fills both sides.
CLI::Validator WindowSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int32_t w = 0, h = 0;
            switch (ParseSize(text, w, h)) {
                case SizeReading::NotASize:
                    return Quoted(text) + " is not a size like 960x600";
                case SizeReading::TooBig:
                    return Quoted(text) + " is too big (at most " + std::to_string(kMaxWindowSide) +
                           "x" + std::to_string(kMaxWindowSide) + ")";
                case SizeReading::Size:
                    break;
            }
            if (w < kMinWindowWidth || h < kMinWindowHeight) {
                return Quoted(text) + " is smaller than the picture (320x200)";
            }
            return {};
        },
        "");
}

// Called only on text that a validator already accepted, so the parse result is not checked.
int32_t ToInt32(const std::string& text) {
    int64_t value = 0;
    ParseWhole(text, INT32_MIN, INT32_MAX, value);
    return static_cast<int32_t>(value);
}

// Options that exclude each other or need another, checked after parsing.
std::string CheckCombinations(const Options& o) {
    // windowWidth is nonzero only when --window was given, since an accepted size is at least 320
    // wide.
    const bool window = o.windowWidth != 0;
    if (window && o.scale != 0) return "--window and --scale cannot be used together";
    // --record with --play takes over a demo, a single mode, so it counts once. Example: --record
    // a --play b gives 2 - 1 = 1 and is allowed; --record a --timedemo b gives 2.
    const bool recordsATakeOver = !o.recordPath.empty() && !o.playPath.empty();
    const int modes = (o.recordPath.empty() ? 0 : 1) + (o.playPath.empty() ? 0 : 1) +
                      (o.timedemoPath.empty() ? 0 : 1) - (recordsATakeOver ? 1 : 0);
    if (modes > 1) return "--record, --play and --timedemo cannot be used together";
    if (!o.loadPath.empty() && (!o.playPath.empty() || !o.timedemoPath.empty())) {
        return "--load cannot be used with a demo";
    }
    if (!o.loadPath.empty() && o.seedGiven) {
        return "--seed cannot be used with --load, whose state carries its own seed";
    }
    if (o.atFrame != 0 && o.playPath.empty()) return "--at needs --play FILE";
    if (!o.shotPath.empty() && o.atFrame == 0) return "--shot needs --play FILE --at FRAME";
    if (!o.gifPath.empty() && o.atFrame != 0) return "--at cannot be used with --gif";
    if (recordsATakeOver && (!o.gifPath.empty() || !o.shotPath.empty())) {
        return "--record with --play records a flight taken over, not --gif or --shot";
    }
    // At most one of the four log commands, and none beside a play mode, a load, a seed or a
    // picture output.
    const int logModes = (o.listFlights ? 1 : 0) + (o.importPath.empty() ? 0 : 1) +
                         (o.playFlightId != 0 ? 1 : 0) + (o.exportId != 0 ? 1 : 0);
    if (logModes > 1)
        return "--flights, --import, --play-flight and --export cannot be used together";
    if (logModes == 1 && (modes > 0 || recordsATakeOver || !o.loadPath.empty() || o.seedGiven ||
                          o.atFrame != 0 || !o.gifPath.empty() || !o.shotPath.empty())) {
        return "--flights, --import, --play-flight and --export cannot be used with --record, "
               "--play, --timedemo, --load, --seed, --at, --gif or --shot";
    }
    if (o.bestFirst && !o.listFlights) return "--best needs --flights";
    // exportId is nonzero only for --export, whose ids start at 1.
    if (o.force && o.recordPath.empty() && o.gifPath.empty() && o.exportId == 0) {
        return "--force only applies to --record, --gif and --export";
    }
    if (!o.gifPath.empty() && o.playPath.empty()) return "--gif needs --play FILE";
    // Only a value other than 1 counts here, so --gif-scale 1 without --gif passes this check.
    if (o.gifScale != 1 && o.gifPath.empty()) return "--gif-scale only applies to --gif";
    if (o.seedGiven && (!o.playPath.empty() || !o.timedemoPath.empty())) {
        return "--seed cannot be used with a demo, which carries its own seed";
    }
    if (o.daily && o.seedGiven) return "--daily and --seed cannot be used together";
    if (o.daily && (!o.playPath.empty() || !o.timedemoPath.empty())) {
        return "--daily cannot be used with a demo, which carries its own seed";
    }
    // An empty problem text means the value is accepted; otherwise that text follows the quoted
    // value.
    if (!o.serverUrl.empty() && !ServerUrlProblem(o.serverUrl).empty()) {
        return "--server: " + Quoted(o.serverUrl) + " " + ServerUrlProblem(o.serverUrl);
    }
    if (!o.playerName.empty() && !PlayerNameProblem(o.playerName).empty()) {
        return "--name: " + Quoted(o.playerName) + " " + PlayerNameProblem(o.playerName);
    }
    // --submit is not counted in modes, so it is checked here against every mode and --daily.
    if (!o.submitPath.empty()) {
        if (modes > 0 || o.daily) return "--submit cannot be used with another mode";
    }
    return {};
}

// The part of CLI11's message after its first ": " (the unexpected words), quoted.
std::string AfterColon(const std::string& text) {
    // Text with no ': ' is quoted whole.
    const size_t colon = text.find(": ");
    return Quoted(colon == std::string::npos ? text : text.substr(colon + 2));
}

// The option named before CLI11's first ':'.
std::string BeforeColon(const std::string& text) {
    // Without a ':' the whole text comes back.
    return text.substr(0, text.find(':'));
}

// CLI11 words some errors for programs with many options; this keeps each to
// one line that starts with the option or the unknown word.
std::string OneLine(const CLI::ParseError& error) {
    // Newlines become spaces, keeping the message on one line.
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
    // Parsed into a local Options, so a failure leaves the caller's options untouched.
    Options o;
    CLI::App app(
        "Rotorfire: fly a gunship over a 10,000 by 10,000 world and hunt ten enemy "
        "helicopters that fire back.",
        "rotorfire");
    app.set_help_flag("-h,--help", "Print this help and exit");
    bool version = false;
    app.add_flag("--version", version, "Print the name and version and exit");
    // These are converted after the parse, once their validators have passed.
    std::string seed, window, scale, volume, gifScale, at, rewind;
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
    app.add_option("--volume", volume,
                   "Sound volume for this run, 0 to 100 (else the settings', 100 at first)")
        ->type_name("N")
        ->check(WholeNumber(0, 100));
    app.add_flag("--no-gamepad", o.noGamepad, "Ignore game controllers and joysticks");
    app.add_option("--record", o.recordPath, "Play and record the flight as a demo in FILE")
        ->type_name("FILE");
    app.add_flag("--force", o.force, "Let --record or --gif replace an existing file");
    app.add_option("--config", o.configPath,
                   "Read and keep the settings in FILE instead of the usual settings file")
        ->type_name("FILE");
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
    app.add_option("--load", o.loadPath, "Go on flying from the state in FILE (saved with F5)")
        ->type_name("FILE");
    app.add_option("--save", o.savePath,
                   "F5 saves the flight to FILE, and F9 goes on from it (default: the quick slot)")
        ->type_name("FILE");
    app.add_option("--at", at, "With --play: open the demo paused at frame N")
        ->type_name("N")
        ->check(WholeNumber(1, kMaxDemoFrames));
    app.add_option("--shot", o.shotPath,
                   "With --play and --at: write that frame's picture as a PNG, without a window")
        ->type_name("OUT.png");
    app.add_option("--rewind", rewind,
                   "How far back Backspace flies, 0 to 600 seconds (default 60; 0: never)")
        ->type_name("N")
        ->check(WholeNumber(0, kMostRewindSeconds));
    app.add_flag("--daily", o.daily,
                 "Fly today's world: the same for everyone, chosen by the date (UTC)");
    app.add_option("--submit", o.submitPath,
                   "Send the demo in FILE, or the logged flight ID, to the score server, which "
                   "replays it, and say what it answered")
        ->type_name("FILE|ID");
    app.add_option("--server", o.serverUrl,
                   "The score server, e.g. http://localhost:8080 (else the settings')")
        ->type_name("URL");
    app.add_option("--name", o.playerName,
                   "Your name on the score board: 1 to 16 printable ASCII characters")
        ->type_name("NAME");
    std::string playFlight;
    std::vector<std::string> exportArguments;
    app.add_flag("--flights", o.listFlights,
                 "Print the flight log, newest first: every finished flight is kept");
    app.add_flag("--best", o.bestFirst, "With --flights: the best first (unassisted, by score)");
    app.add_option("--play-flight", playFlight,
                   "Show the logged flight ID (from --flights) with the demo player")
        ->type_name("ID")
        ->check(WholeNumber(1, INT64_MAX));
    // expected(2) makes --export take exactly two words, the id and the file; any other count
    // arrives as ArgumentMismatch.
    app.add_option("--export", exportArguments, "Write the demo of the logged flight ID to FILE")
        ->type_name("ID FILE")
        ->expected(2);
    app.add_option("--import", o.importPath,
                   "Add the demo in FILE to the flight log, its score found by replaying it")
        ->type_name("FILE");
    app.add_flag("--verbose", o.verbose, "Print the seed and what the program could not do");
    app.footer(kControls);
    // CLI11 throws for help, stray words and bad values; each catch turns one into an outcome with
    // its message, and trailing newlines are trimmed from the help.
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
        // The option's name is read from the start of CLI11's text.
        const std::string option = BeforeColon(error.what());
        message =
            option == "--export" ? "--export needs an ID and a FILE" : option + " needs a value";
        return ParseOutcome::Error;
    } catch (const CLI::ParseError& error) {
        message = OneLine(error);
        return ParseOutcome::Error;
    }
    // --version is checked only after a clean parse, so a bad value elsewhere on the line is
    // reported instead.
    if (version) {
        message = VersionLine();
        return ParseOutcome::ShowVersion;
    }
    if (!seed.empty()) {
        int64_t value = 0;
        // The validator already accepted the text. seedGiven tells seed 0 apart from no seed.
        ParseWhole(seed, 0, UINT32_MAX, value);
        o.seedGiven = true;
        o.seed = static_cast<uint32_t>(value);
    }
    if (!window.empty()) ParseSize(window, o.windowWidth, o.windowHeight);
    if (!scale.empty()) o.scale = ToInt32(scale);
    if (!volume.empty()) o.volume = ToInt32(volume);
    if (!gifScale.empty()) o.gifScale = ToInt32(gifScale);
    if (!at.empty()) o.atFrame = static_cast<uint32_t>(ToInt32(at));
    if (!rewind.empty()) o.rewindSeconds = ToInt32(rewind);
    int64_t id = 0;
    if (!playFlight.empty()) {
        // id serves both --play-flight and --export; the validator already kept --play-flight at 1
        // or more.
        ParseWhole(playFlight, 1, INT64_MAX, id);
        o.playFlightId = id;
    }
    if (!exportArguments.empty()) {
        // --export has no validator, since it takes two words, so its id is checked here: '0' or
        // 'abc' is refused. expected(2) guarantees the second word.
        if (!ParseWhole(exportArguments[0], 1, INT64_MAX, id)) {
            message = "--export: " + Quoted(exportArguments[0]) +
                      " is not a flight's id (a whole number from 1, as --flights shows)";
            return ParseOutcome::Error;
        }
        o.exportId = id;
        o.exportPath = exportArguments[1];
    }
    // Combinations are checked before --daily sets seedGiven below, so --daily's own seed is not
    // mistaken for --seed.
    message = CheckCombinations(o);
    if (!message.empty()) return ParseOutcome::Error;
    if (o.daily) {
        o.seedGiven = true;
        // Today's UTC date picks the seed, giving every player the same world that day.
        o.seed = DailySeed(TodayUtc());
    }
    options = o;
    return ParseOutcome::Run;
}
