// Rotorfire: reads the command line, then plays (or records, plays back or
// exports a demo, goes on from a saved state, shows or changes the flight log, or
// sends a demo to a score server) until the player quits.
#include <cstdio>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "frontend/demos.h"
#include "frontend/flight_log_commands.h"
#include "frontend/options.h"
#include "frontend/play.h"
#include "frontend/submit.h"
#include "platform/system.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
    os::ConnectStandardStreams();
    // Frames run on this thread: its x87 is set here, whatever the system started it with.
    SetExtendedArithmetic();
    RequireExtendedArithmetic();
    // UTF-8 on every system, so that a file name with any letters reaches the program whole.
    const std::vector<std::string> arguments = os::Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    Options options;
    std::string message;
    switch (ParseOptions(static_cast<int>(arguments.size()), pointers.data(), options, message)) {
        case ParseOutcome::ShowHelp:
        case ParseOutcome::ShowVersion:
            std::printf("%s\n", message.c_str());
            return 0;
        case ParseOutcome::Error:
            std::fprintf(stderr, "rotorfire: %s; try 'rotorfire --help'\n", message.c_str());
            return 2;
        case ParseOutcome::Run:
            break;
    }
    if (!options.submitPath.empty()) return SubmitDemo(options);
    // Timing, exporting and a picture of a frame run without a window, on the defaults.
    if (!options.timedemoPath.empty()) return TimeDemo(options);
    if (!options.gifPath.empty()) return ExportDemoGif(options);
    if (!options.shotPath.empty()) return ShootDemoFrame(options);
    // The flight log's commands.
    if (options.listFlights) return ListLoggedFlights(options);
    if (!options.importPath.empty()) return ImportFlight(options);
    if (options.exportId != 0) return ExportFlight(options);
    LoadStoredSettings(options.configPath);
    if (options.playFlightId != 0) return PlayLoggedFlight(options);
    if (!options.playPath.empty()) return PlayDemo(options);
    if (!options.recordPath.empty()) return RecordDemo(options);
    options.sender = BackgroundSender();
    return PlayGames(options);
}
