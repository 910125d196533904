// Rotorfire in the browser: one game in the page, then its summary over the last
// picture and the page's offer to fly again. The world comes from the page's
// address (?seed=N) or the clock.
#include <cstdint>

#include "frontend/play.h"
#include "frontend/summary.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/web/web_page.h"

namespace {

// The summary's keys of the window do not apply in a page; these do.
void ReplaceMenuLines(Overlay& overlay) {
    OverlayBox(overlay, 25, 120, 294, 160, Black);
    OverlayText(overlay, 160, 133, "ENTER: inca un zbor", LightGreen);
    OverlayText(overlay, 160, 146, "R: aceeasi lume", LightGreen);
}

}  // namespace

int main() {
    RequireExtendedArithmetic();
    ConfigureSession(SessionSettings{});
    uint32_t seed = 0;
    if (SeedAskedByPage(seed)) UseSeed(seed);
    static GameState game;
    static Overlay summary;
    uint32_t frames = 0;
    int16_t healthBefore = 0;
    FlyOneGame(game, frames, healthBefore);
    BuildSummaryOverlay(summary, RecordFlight(game, healthBefore, SeedInUse(), frames));
    ReplaceMenuLines(summary);
    ShowOverlay(&summary);
    OfferFlyAgain(SeedInUse());
    return 0;
}
