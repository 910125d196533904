// Explosion sparks, shared by burning houses and exploding enemies.
#include "platform/platform.h"
#include "world/world.h"

// A wide spark within 10 pixels of the anchor and a near one within 5; the four
// rolls come in this order.
void DrawSparkPair(int16_t screenX, Extended anchorRow, uint8_t colour) {
    const Extended x = screenX;
    const int16_t wideRow = Trunc16(Random(20) + anchorRow - 10);
    const int16_t wideColumn = Trunc16(x + Random(20) - 10);
    PutPixel(wideColumn, wideRow, colour);
    const int16_t nearRow = Trunc16(Random(10) + anchorRow - 5);
    const int16_t nearColumn = Trunc16(x + Random(10) - 5);
    PutPixel(nearColumn, nearRow, colour);
}
