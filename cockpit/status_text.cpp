// The texts over the outside view and the score.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "cockpit/cockpit.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kLightGreen = 10;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kRed = 4;

// Writes value into out in at least width places: a leading '-' when negative,
// spaces on the left; a longer number keeps all its digits.
void FormatInteger(Text& out, int64_t value, int width) {
    char digits[24];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
    auto length = static_cast<int>(result.ptr - digits);
    out.length = 0;
    for (int pad = length; pad < width; ++pad)
        AppendText(out, " ");
    AppendText(out, std::string_view(digits, static_cast<size_t>(length)));
}

// The nearest whole number, halves away from zero, in width places.
void FormatWhole(Text& out, Extended value, int width) {
    FormatInteger(out, TruncToInt64(roundl(value)), width);
}

// Appends a label, then the number just formatted into numberText, then a unit.
void AppendField(GameState& game, std::string_view label, std::string_view unit) {
    AppendText(game.statusText, label);
    AppendText(game.statusText, View(game.numberText));
    AppendText(game.statusText, unit);
}

void BuildStatusLine(GameState& game) {
    game.statusText.length = 0;
    FormatInteger(game.numberText, game.enemiesLeft, 2);
    AppendField(game, "RAI:", "");
    int32_t damage = 100 - static_cast<int32_t>(game.health);
    FormatInteger(game.numberText, damage < 0 ? -damage : damage, 3);
    AppendField(game, "|PAGUBE:", "%");
    FormatWhole(game.numberText, game.speed / 2.0L, 4);
    AppendField(game, "|V:", "Km/h");
    FormatWhole(game.numberText, game.altitude / 100.0L, 4);
    AppendField(game, "|H:", "m");
}

}  // namespace

void DrawStatusText(GameState& game) {
    const int32_t centre = GetMaxX() / 2;
    SetColor(kLightGreen);
    OutTextXY(centre, 25, View(game.statusText));  // the compass window
    BuildStatusLine(game);
    SetColor(kWhite);
    OutTextXY(centre, 5, View(game.statusText));
    SetColor(kWhite);
    OutTextXY(centre, 60, View(game.messageText));
    if (game.enemyInSight == 1) {
        SetColor(kYellow);
        OutTextXY(centre, 60, "TINTIT");
    }
    SetColor(kRed);
    if (game.godMode == 1) OutTextXY(centre, 75, "GOD MODE");
    ComputeScore(game);
    FormatInteger(game.statusText, game.score, 5);
    Text line;
    SetText(line, "SCOR:");
    AppendText(line, View(game.statusText));
    OutTextXY(centre, 90, View(line));
}

void ComputeScore(GameState& game) {
    int32_t kills = 10 - static_cast<int32_t>(game.enemiesLeft);
    int32_t weightedShots = 5 * static_cast<int32_t>(game.missileShots) + game.gunShots + 1;
    int32_t sparkBonus = game.sparkCount / 16;
    // Divide first, then scale: the extended quotient can fall a hair short, so
    // one kill at 125 weighted shots scores 7, not 8. Kept as the game has always scored.
    Extended ratio = static_cast<Extended>(kills) / weightedShots;
    game.score = Trunc16(ratio * 1000.0L + sparkBonus);
}
