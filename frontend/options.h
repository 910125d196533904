// The command line: one table of options, from which both the parser and
// --help are built. Called by main before anything opens.
#pragma once

#include <cstdint>
#include <string>

#include "timeline/timeline.h"

// Sends a finished flight's demo to a score server without holding the caller up.
struct FlightSender {
    // Starts sending; the answer comes through done.
    void (*start)(const std::string& serverUrl, const std::string& name,
                  std::string demo) = nullptr;
    // True once the answer came: two short lines for the picture, and the whole
    // answer for the terminal.
    bool (*done)(std::string& first, std::string& second, std::string& whole) = nullptr;
};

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
    int32_t volume = -1;  // percent; -1: not given
    bool noGamepad = false;
    bool verbose = false;
    std::string configPath;    // --config FILE: the settings file instead of the usual one
    std::string recordPath;    // --record FILE
    bool force = false;        // --force: a recording or a GIF may replace its file
    std::string playPath;      // --play FILE
    std::string timedemoPath;  // --timedemo FILE
    std::string gifPath;       // --gif OUT.gif, with --play
    int32_t gifScale = 1;
    std::string loadPath;  // --load FILE: the flight goes on from this state
    std::string savePath;  // --save FILE: where F5 saves and F9 loads from
    uint32_t atFrame = 0;  // --at FRAME, with --play; 0: not given
    std::string shotPath;  // --shot FILE.png, with --play and --at
    // --rewind N: how far Backspace flies back; 0: never; -1: not given
    int32_t rewindSeconds = -1;
    bool daily = false;        // --daily: today's world, the same for everyone
    std::string submitPath;    // --submit FILE: send a demo to the score server
    std::string serverUrl;     // --server URL: the score server
    std::string playerName;    // --name NAME: the name on the score board
    bool listFlights = false;  // --flights: the flight log as a table
    bool bestFirst = false;    // --best, with --flights
    std::string importPath;    // --import FILE: a demo into the log
    int64_t playFlightId = 0;  // --play-flight ID; 0: not given
    int64_t exportId = 0;      // --export ID FILE; 0: not given
    std::string exportPath;
    // Not options: the browser's entry clears offerQuit, as a page cannot close
    // itself, and asks for less memory for the flight's timeline.
    bool offerQuit = true;
    TimelineLimits timelineLimits;
    // How U on the summary sends a flight to the score server, in the background:
    // set by the window's entry and the browser's.
    FlightSender sender = {};
    // Where a flight records itself for U when the flight log keeps none: the data
    // folder when "". The browser's entry names a folder of its in-memory files.
    std::string flightFolder;
};

enum class ParseOutcome { Run, ShowHelp, ShowVersion, Error };

// Fills options from the command line. On Error, message holds one line that
// names the option and the value; on ShowHelp, the whole usage text.
ParseOutcome ParseOptions(int argc, const char* const* argv, Options& options,
                          std::string& message);

// "rotorfire X.Y".
std::string VersionLine();
