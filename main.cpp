// Rotorfire: reads the command line, then plays (or records, plays back or
// exports a demo, goes on from a saved state, or shows or changes the flight log)
// until the player quits.
#include <cstdio>
#include <string>

#include "base/numbers.h"
#include "frontend/demos.h"
#include "frontend/flight_log_commands.h"
#include "frontend/options.h"
#include "frontend/play.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
    RequireExtendedArithmetic();
    Options options;
    std::string message;
    switch (ParseOptions(argc, argv, options, message)) {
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
    return PlayGames(options);
}
