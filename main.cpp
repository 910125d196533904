// Rotorfire: reads the command line, then plays (or records, plays back or
// exports a demo, or sends one to a score server) until the player quits.
#include <cstdio>
#include <string>

#include "base/numbers.h"
#include "frontend/demos.h"
#include "frontend/options.h"
#include "frontend/play.h"
#include "frontend/submit.h"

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
    if (!options.submitPath.empty()) return SubmitDemo(options);
    if (!options.recordPath.empty()) return RecordDemo(options);
    if (!options.timedemoPath.empty()) return TimeDemo(options);
    if (!options.gifPath.empty()) return ExportDemoGif(options);
    if (!options.playPath.empty()) return PlayDemo(options);
    return PlayGames(options);
}
