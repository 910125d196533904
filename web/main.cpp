// Rotorfire in the browser: games in the page, one after another, each followed
// by its summary over the last picture, as in the window. The first world comes
// from the page's address (?seed=N) or the clock. The player's settings live in
// the page's storage. A page opened to show a demo shows it with the demo player
// first: ?demo=URL fetches it from the page's own site (the score server's
// "Watch"), ?demo alone shows the file the player chose on the page. U on the
// summary sends the flight to the site the page came from, when that is a score
// server, under the settings' name or the one of ?name=NAME.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "frontend/page_sender.h"
#include "frontend/play.h"
#include "frontend/player.h"
#include "frontend/screens.h"
#include "platform/page_site.h"
#include "platform/page_storage.h"
#include "platform/session.h"
#include "settings/player_settings.h"
#include "settings/settings_store.h"

int main() {
    RequireExtendedArithmetic();
    LoadStoredSettings("");
    WhenPageGoes(KeepSettingsNow);
    Options options;
    options.offerQuit = false;  // a page cannot close itself
    // A page's memory grows as it is used: keyframes for about 27 minutes before
    // the store thins out, and the inputs of a flight of up to 14 hours.
    options.timelineLimits.keyframeBytes = uint64_t{16} << 20;
    options.timelineLimits.frames = 1u << 20;
    // A page opened from a file has no site to send to.
    options.serverUrl = PageOrigin();
    options.sender = PageSender();
    options.flightFolder = "/tmp";  // the page's in-memory files
    std::string asked;
    if (PageParameter("name", asked)) {
        const std::string problem = PlayerNameProblem(asked);
        if (problem.empty()) {
            options.playerName = asked;
        } else {
            std::fprintf(stderr, "rotorfire: ?name: \"%s\" %s\n", asked.c_str(), problem.c_str());
        }
    }
    uint32_t seed = 0;
    if (SeedAskedByHost(seed)) {
        options.seedGiven = true;
        options.seed = seed;
    }
    std::vector<uint8_t> demo;
    std::string name;
    std::string error;
    if (DemoAskedByHost(demo, error)) {
        PlayDemoBytes(demo, "the demo", options);
    } else if (!error.empty()) {
        std::fprintf(stderr, "rotorfire: %s\n", error.c_str());
    } else if (PageDemo(demo, name)) {
        PlayDemoBytes(demo, name, options);
    }
    return PlayGames(options);
}
