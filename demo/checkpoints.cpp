/*
 * Hashes a frame for demo checkpoints with 64-bit FNV-1a: once over the shown page's picture, and
 * once over every game number that VisitGameNumbers marks as checkpointed. It also converts
 * between the live frame input and the demo's stored frame. CheckpointHasher is the visitor, and
 * its Add overloads fix each field's byte encoding. Changing an overload or a field's type
 * therefore changes every recorded numbers hash.
 */
#include "demo/checkpoints.h"

#include <cstring>

#include "game/game_numbers.h"
#include "platform/page_hash.h"
#include "platform/session.h"

namespace {

// The checkpoint's encoding: integers as little-endian bytes of their width,
// reals by their bit patterns, a text as its length and then its characters.
struct CheckpointHasher {
    uint64_t value = kFnvOffsetBasis;

    void AddBytes(uint64_t bits, int bytes) {
        for (int i = 0; i < bytes; ++i)
            value = (value ^ ((bits >> (8 * i)) & 0xFF)) * kFnvPrime;
    }
    void Add(int16_t number) { AddBytes(static_cast<uint16_t>(number), 2); }
    void Add(int32_t number) { AddBytes(static_cast<uint32_t>(number), 4); }
    void Add(uint8_t number) { AddBytes(number, 1); }
    void Add(double number) {
        uint64_t bits = 0;
        // Copying the bit pattern makes 0.0 and -0.0 hash differently.
        std::memcpy(&bits, &number, sizeof(bits));
        AddBytes(bits, 8);
    }
    void Add(const Text& text) {
        // The length goes in first, and characters past it are ignored.
        Add(text.length);
        for (uint8_t i = 0; i < text.length; ++i)
            Add(static_cast<uint8_t>(text.chars[i]));
    }
    void Add(GameEnding) {}  // never checkpointed

    template <typename Field>
    void operator()(const char*, int, const Field& field, Checkpointed checkpointed) {
        // Only Checkpointed::Yes fields count, so other fields can change without moving the hash.
        if (checkpointed == Checkpointed::Yes) Add(field);
    }
};

}  // namespace

uint64_t HashPicture(const uint8_t* page) {
    return FnvAddPage(kFnvOffsetBasis, page);
}

uint64_t HashGameNumbers(const GameState& game) {
    CheckpointHasher hasher;
    VisitGameNumbers(game, hasher);
    return hasher.value;
}

DemoCheckpoint TakeCheckpoint(uint32_t frames, const GameState& game) {
    // The picture is whatever page is shown at the moment of the call.
    return {.frame = frames,
            .pictureHash = HashPicture(ShownPage()),
            .numbersHash = HashGameNumbers(game)};
}

// This and ToFrameInput copy the same five fields, one the reverse of the other.
DemoFrame ToDemoFrame(const FrameInput& input) {
    return {.mouseX = input.mouseX,
            .mouseY = input.mouseY,
            .mouseButtons = input.mouseButtons,
            .keys = input.keys,
            .typedKeys = input.typedKeys};
}

FrameInput ToFrameInput(const DemoFrame& frame) {
    return {.mouseX = frame.mouseX,
            .mouseY = frame.mouseY,
            .mouseButtons = frame.mouseButtons,
            .keys = frame.keys,
            .typedKeys = frame.typedKeys};
}
