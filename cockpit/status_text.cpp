// The texts over the outside view and the score.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "cockpit/cockpit.h"
#include "platform/platform.h"

namespace {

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
    AppendText(game.statusText, AsStringView(game.numberText));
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
    SetColor(LightGreen);
    OutTextXY(centre, 25, AsStringView(game.statusText));  // the compass window
    BuildStatusLine(game);
    SetColor(White);
    OutTextXY(centre, 5, AsStringView(game.statusText));
    SetColor(White);
    OutTextXY(centre, 60, AsStringView(game.messageText));
    if (game.enemyInSight == 1) {
        SetColor(Yellow);
        OutTextXY(centre, 60, "TINTIT");
    }
    SetColor(Red);
    if (game.godMode == 1) OutTextXY(centre, 75, "GOD MODE");
    ComputeScore(game);
    FormatInteger(game.statusText, game.score, 5);
    Text line;
    SetText(line, "SCOR:");
    AppendText(line, AsStringView(game.statusText));
    OutTextXY(centre, 90, AsStringView(line));
}

void ComputeScore(GameState& game) {
    int32_t kills = kEnemyCount - static_cast<int32_t>(game.enemiesLeft);
    int32_t weightedShots = 5 * static_cast<int32_t>(game.missileShots) + game.gunShots + 1;
    int32_t sparkBonus = game.sparkCount / 16;
    // Dividing before scaling can leave the quotient a hair short of a whole number,
    // so one kill at 125 weighted shots scores 7, not 8. Kept (docs/BEHAVIOUR.md).
    Extended ratio = static_cast<Extended>(kills) / weightedShots;
    game.score = Trunc16(ratio * 1000.0L + sparkBonus);
}
