// The command line: what each option sets, and one clear line for every bad one.
#include "frontend/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "daily/daily_world.h"

namespace {

// Builds a real argv from the words and hands it to ParseOptions. The words are taken by value, so
// the program name put in front does not change the caller's list.
ParseOutcome Parse(std::vector<std::string> words, Options& options, std::string& message) {
    // As on a real command line, argv[0] is the program's name and the first given word sits at
    // argv[1].
    words.insert(words.begin(), "rotorfire");
    // The pointers point into the strings of words. They stay good through the call because
    // nothing is added to words after this loop.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    // ParseOptions writes its result into options and its one line of text into message. The
    // returned outcome says whether to run, show text or stop.
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), options, message);
}

// With no words at all, every field keeps its not-given value. A width or scale of 0 and a volume
// of -1 mean the setting is left to the stored settings.
TEST(Options, NoOptionsPlayAsAlways) {
    Options options;
    std::string message;
    // ASSERT rather than EXPECT, so the field checks below never run on a parse that failed.
    ASSERT_EQ(Parse({}, options, message), ParseOutcome::Run);
    EXPECT_FALSE(options.seedGiven);
    EXPECT_FALSE(options.fullscreen);
    EXPECT_EQ(options.windowWidth, 0);
    EXPECT_EQ(options.scale, 0);
    EXPECT_FALSE(options.classicKeys);
    EXPECT_FALSE(options.classicMouse);
    EXPECT_FALSE(options.once);
    EXPECT_EQ(options.volume, -1) << "not given: the settings say";
    EXPECT_TRUE(options.recordPath.empty() && options.playPath.empty());
}

// One Options object is reused across many parses. Each check looks only at fields set by the
// parse just before it.
TEST(Options, EachOptionSetsItsField) {
    Options o;
    std::string message;
    ASSERT_EQ(
        Parse({"--seed", "4294967295", "--fullscreen", "--window", "960x600", "--classic-keys",
               "--classic-mouse", "--once", "--mute", "--volume", "0", "--no-gamepad", "--verbose"},
              o, message),
        ParseOutcome::Run)
        << message;
    EXPECT_TRUE(o.seedGiven);
    // 4294967295 is the largest 32-bit unsigned value. The bad cases refuse 4294967296, so the
    // seed's range is exactly that of a uint32_t.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.windowWidth, 960);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.classicKeys && o.classicMouse && o.once && o.mute && o.noGamepad && o.verbose);
    EXPECT_EQ(o.volume, 0);

    // A seed of 0 is accepted and marks seedGiven. A given seed is therefore told by seedGiven,
    // not by a nonzero seed.
    ASSERT_EQ(Parse({"--scale", "3", "--seed", "0"}, o, message), ParseOutcome::Run) << message;
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 0u);

    ASSERT_EQ(Parse({"--play", "a.demo", "--gif", "a.gif", "--gif-scale", "2"}, o, message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.playPath, "a.demo");
    EXPECT_EQ(o.gifPath, "a.gif");
    EXPECT_EQ(o.gifScale, 2);

    ASSERT_EQ(Parse({"--record", "b.demo", "--force"}, o, message), ParseOutcome::Run) << message;
    EXPECT_EQ(o.recordPath, "b.demo");
    EXPECT_TRUE(o.force);

    // The time controls: a state to go on from, the quick slot, how far back, and the
    // demo player's first frame, its picture, and a flight taken over and recorded.
    ASSERT_EQ(Parse({"--load", "s.state", "--save", "t.state", "--rewind", "0", "--record", "c"}, o,
                    message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.loadPath, "s.state");
    EXPECT_EQ(o.savePath, "t.state");
    EXPECT_EQ(o.rewindSeconds, 0);
    ASSERT_EQ(Parse({"--play", "a.demo", "--at", "4194304", "--shot", "a.png"}, o, message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.atFrame, 4194304u);
    EXPECT_EQ(o.shotPath, "a.png");
    // The parse before this one set rewindSeconds to 0, yet it reads -1 here. A successful parse
    // starts again from the defaults rather than keeping what an earlier one set.
    EXPECT_EQ(o.rewindSeconds, -1) << "not given: the settings say";
    // --play together with --record is accepted. The bad cases refuse --record with --timedemo,
    // and with --play once --gif is added.
    ASSERT_EQ(Parse({"--play", "a.demo", "--record", "b.demo"}, o, message), ParseOutcome::Run)
        << message;

    // The flight log's commands.
    ASSERT_EQ(Parse({"--flights", "--best"}, o, message), ParseOutcome::Run) << message;
    EXPECT_TRUE(o.listFlights && o.bestFirst);
    ASSERT_EQ(Parse({"--import", "f.demo"}, o, message), ParseOutcome::Run) << message;
    EXPECT_EQ(o.importPath, "f.demo");
    ASSERT_EQ(Parse({"--play-flight", "9223372036854775807"}, o, message), ParseOutcome::Run)
        << message;
    // The largest int64_t is accepted as a flight ID. The bad cases refuse --play-flight 0.
    EXPECT_EQ(o.playFlightId, INT64_MAX);
    // --export takes two words, the ID and then the file. --force is allowed with it, but refused
    // with --import or alone.
    ASSERT_EQ(Parse({"--export", "12", "g.demo", "--force"}, o, message), ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.exportId, 12);
    EXPECT_EQ(o.exportPath, "g.demo");
    EXPECT_TRUE(o.force);
}

TEST(Options, HelpListsEveryOptionAndTheControls) {
    Options options;
    std::string message;
    ASSERT_EQ(Parse({"--help"}, options, message), ParseOutcome::ShowHelp);
    for (const char* word :
         {"--seed", "--fullscreen", "--window", "--scale",      "--classic-keys", "--classic-mouse",
          "--once", "--mute",       "--volume", "--no-gamepad", "--record",       "--force",
          "--play", "--timedemo",   "--gif",    "--gif-scale",  "--verbose",      "--version",
          "Escape", "F11",          "F12"}) {
        // find matches any substring, so an option whose name begins another's, such as --gif in
        // --gif-scale, is also found inside the longer name.
        EXPECT_NE(message.find(word), std::string::npos) << word;
    }
    ASSERT_EQ(Parse({"--version"}, options, message), ParseOutcome::ShowVersion);
    // rfind from position 0 finds the word only at the very start, so this checks that the version
    // line begins with "rotorfire ".
    EXPECT_EQ(message.rfind("rotorfire ", 0), 0u);
}

// The manual page names every option of --help, written the way troff wants it.
TEST(Options, TheManualPageDescribesEveryOption) {
    std::ifstream file(ROTORFIRE_MAN_PAGE);
    ASSERT_TRUE(file.good()) << ROTORFIRE_MAN_PAGE;
    std::stringstream text;
    text << file.rdbuf();
    std::string manual = text.str();
    // troff writes a dash as "\-". Each is turned into "-", so "\-\-seed" reads "--seed". The
    // search goes on from the same place, which now holds a plain '-'. For example, "\-\-seed"
    // becomes "-\-seed" at 0, then "--seed" at 1.
    for (size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
        manual.replace(at, 2, "-");
    Options options;
    std::string help;
    ASSERT_EQ(Parse({"--help"}, options, help), ParseOutcome::ShowHelp);
    std::istringstream lines(help);
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only the first "--" on a help line is taken as that line's option. Lines without one,
        // such as the key list, are skipped.
        const size_t dashes = line.find("--");
        if (dashes == std::string::npos) continue;
        // The option runs to the next space. If there is none, find gives npos, and substr takes
        // the rest of the line.
        const std::string option = line.substr(dashes, line.find(' ', dashes) - dashes);
        EXPECT_NE(manual.find(option), std::string::npos) << option;
        ++named;
    }
    // Requires at least 18 named options, so a help text from which no option could be read fails
    // instead of passing with no checks.
    EXPECT_GE(named, 18);
}

struct BadCase {
    std::vector<std::string> words;
    // A name in quotes, such as "'-1'", means the message must quote the bad value itself. A bare
    // name means it must name the option or phrase.
    const char* mustName;  // the option, the value or the word at fault
};

TEST(Options, EveryBadOptionGivesOneLineNamingIt) {
    const BadCase cases[] = {
        {.words = {"--fly"}, .mustName = "--fly"},
        {.words = {"extra"}, .mustName = "extra"},
        {.words = {"--seed"}, .mustName = "--seed"},
        {.words = {"--seed", "-1"}, .mustName = "'-1'"},
        {.words = {"--seed", "12abc"}, .mustName = "'12abc'"},
        {.words = {"--seed", ""}, .mustName = "--seed"},
        {.words = {"--seed", "+5"}, .mustName = "'+5'"},
        {.words = {"--seed", "4294967296"}, .mustName = "'4294967296'"},
        {.words = {"--scale", "0"}, .mustName = "--scale"},
        {.words = {"--scale", "13"}, .mustName = "'13'"},
        {.words = {"--scale", "two"}, .mustName = "'two'"},
        {.words = {"--window", "10x"}, .mustName = "'10x'"},
        {.words = {"--window", "x400"}, .mustName = "'x400'"},
        {.words = {"--window", "640"}, .mustName = "'640'"},
        {.words = {"--window", "100x100"}, .mustName = "'100x100'"},
        {.words = {"--window", "640x-400"}, .mustName = "'640x-400'"},
        {.words = {"--window", "800x600", "--scale", "2"}, .mustName = "--scale"},
        {.words = {"--volume", "101"}, .mustName = "--volume"},
        {.words = {"--gif-scale", "3"}, .mustName = "--gif-scale"},
        {.words = {"--gif", "a.gif"}, .mustName = "--gif"},
        {.words = {"--play", "a", "--gif-scale", "2"}, .mustName = "--gif-scale"},
        {.words = {"--force"}, .mustName = "--force"},
        {.words = {"--record", "a", "--timedemo", "b"}, .mustName = "--record"},
        {.words = {"--play", "a", "--seed", "3"}, .mustName = "--seed"},
        {.words = {"--load", "s", "--play", "b"}, .mustName = "--load"},
        {.words = {"--load", "s", "--seed", "3"}, .mustName = "--seed"},
        {.words = {"--at", "5"}, .mustName = "--at"},
        {.words = {"--play", "a", "--at", "0"}, .mustName = "--at"},
        {.words = {"--play", "a", "--shot", "x.png"}, .mustName = "--shot"},
        {.words = {"--play", "a", "--at", "5", "--gif", "a.gif"}, .mustName = "--at"},
        {.words = {"--play", "a", "--record", "b", "--gif", "a.gif"}, .mustName = "--record"},
        {.words = {"--rewind", "601"}, .mustName = "--rewind"},
        {.words = {"--rewind", "-1"}, .mustName = "'-1'"},
        {.words = {"--best"}, .mustName = "--best"},
        {.words = {"--play-flight", "0"}, .mustName = "--play-flight"},
        {.words = {"--play-flight", "x"}, .mustName = "'x'"},
        {.words = {"--export", "3"}, .mustName = "--export needs an ID and a FILE"},
        {.words = {"--export", "three", "f.demo"}, .mustName = "'three'"},
        {.words = {"--flights", "--import", "f.demo"}, .mustName = "--import"},
        {.words = {"--import", "f.demo", "--play", "g.demo"}, .mustName = "--play"},
        {.words = {"--play-flight", "2", "--record", "r.demo"}, .mustName = "--record"},
        {.words = {"--flights", "--seed", "3"}, .mustName = "--seed"},
        {.words = {"--import", "f.demo", "--force"}, .mustName = "--force"},
    };
    for (const BadCase& c : cases) {
        std::string joined;
        for (const std::string& word : c.words)
            joined += word + " ";
        SCOPED_TRACE(joined);
        Options options;
        // 55 differs from the default -1. If the parse wrote any field, default or given, before
        // failing, the volume check at the end would see it.
        options.volume = 55;
        std::string message;
        EXPECT_EQ(Parse(c.words, options, message), ParseOutcome::Error);
        // Only a substring is required, so the wording around the named word may change freely.
        EXPECT_NE(message.find(c.mustName), std::string::npos) << message;
        // The message holds no newline anywhere, not even at its end.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(options.volume, 55) << "options are left alone on an error";
    }
}

// --daily is today's world by the documented rule; --submit goes with a server and a name.
TEST(Options, DailyAndSubmit) {
    Options o;
    std::string message;
    ASSERT_EQ(Parse({"--daily"}, o, message), ParseOutcome::Run) << message;
    EXPECT_TRUE(o.seedGiven);
    // The expected seed is computed by the same DailySeed and TodayUtc at test time. A given
    // --daily therefore fills the seed exactly as --seed would.
    EXPECT_EQ(o.seed, DailySeed(TodayUtc()));
    ASSERT_EQ(Parse({"--submit", "f.demo", "--server", "http://127.0.0.1:8080", "--name", "Ace"}, o,
                    message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.submitPath, "f.demo");
    EXPECT_EQ(o.serverUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(o.playerName, "Ace");
    // Each refusal is paired with the exact text its message must contain, not just the option's
    // name.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--daily", "--seed", "3"}, "--daily and --seed cannot be used together"},
        {{"--daily", "--play", "a.demo"}, "--daily cannot be used with a demo"},
        {{"--submit", "f.demo", "--server", "ftp://x"},
         "--server: 'ftp://x' is not an http:// or https:// address"},
        {{"--submit", "f.demo", "--name", "Seventeen letters"},
         "--name: 'Seventeen letters' is not 1 to 16 characters"},
        {{"--submit", "f.demo", "--server", "http://x", "--name", "A", "--play", "b.demo"},
         "--submit cannot be used with another mode"},
    };
    for (const auto& [words, line] : refused) {
        // The same o is reused after a successful parse. Only the outcome and the message are
        // checked on these errors.
        EXPECT_EQ(Parse(words, o, message), ParseOutcome::Error) << line;
        EXPECT_NE(message.find(line), std::string::npos) << message;
    }
}

}  // namespace
