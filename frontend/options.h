// The command line: one table of options, from which both the parser and
// --help are built. Called by main before anything opens.
#pragma once

#include <cstdint>
#include <string>

struct Options {
    bool seedGiven = false;
    uint32_t seed = 0;
    bool fullscreen = false;
    int32_t windowWidth = 0;  // 0: not given
    int32_t windowHeight = 0;
    int32_t scale = 0;  // 0: not given; else the window is scale times 320x200
    bool classicKeys = false;
    bool classicMouse = false;
    bool once = false;
    bool mute = false;
    int32_t volume = 100;  // percent
    bool noGamepad = false;
    bool verbose = false;
    std::string recordPath;    // --record FILE
    bool force = false;        // --force: a recording may replace FILE
    std::string playPath;      // --play FILE
    std::string timedemoPath;  // --timedemo FILE
    std::string gifPath;       // --gif OUT.gif, with --play
    int32_t gifScale = 1;
    bool daily = false;      // --daily: today's world, the same for everyone
    std::string submitPath;  // --submit FILE: send a demo to the score server
    std::string serverUrl;   // --server URL: the score server
    std::string playerName;  // --name NAME: the name on the score board
    // Not an option: the browser's entry clears it, as a page cannot close itself.
    bool offerQuit = true;
};

enum class ParseOutcome { Run, ShowHelp, ShowVersion, Error };

// Fills options from the command line. On Error, message holds one line that
// names the option and the value; on ShowHelp, the whole usage text.
ParseOutcome ParseOptions(int argc, const char* const* argv, Options& options,
                          std::string& message);

// "rotorfire X.Y".
std::string VersionLine();
