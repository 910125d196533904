// The keyframes of a flight: a snapshot every 20 frames in a store of bounded
// memory. A flight longer than the store holds thins it out (every second
// keyframe goes, then every fourth ...): memory stays bounded and reaching a frame
// takes a little longer. The store takes its memory once, when opened; the system
// gives it pages only as keyframes fill them, and taking a keyframe allocates
// nothing.
#pragma once

#include <cstdint>

#include "timeline/snapshot.h"

constexpr uint32_t kKeyframeInterval = 20;                     // frames, while the store has room
constexpr uint64_t kKeyframeBudgetBytes = uint64_t{64} << 20;  // the window's

struct KeyframeStore {
    Snapshot* slots;    // slot i: the keyframe of frame i * interval, when present
    bool* present;      // whether slot i holds one
    uint32_t capacity;  // slots
    uint32_t interval;  // frames from one keyframe to the next: 20, 40, 80 ...
    uint32_t count;     // keyframes present
};

// Takes the memory of at most budgetBytes, once; false when there is none.
bool OpenKeyframeStore(KeyframeStore& store, uint64_t budgetBytes);

// Empty, with keyframes every 20 frames again.
void ClearKeyframes(KeyframeStore& store);

// Whether frame lies on the store's grid and has no keyframe yet.
bool KeyframeDue(const KeyframeStore& store, uint32_t frame);

// Keeps a snapshot of the game as it stands as the keyframe of frame, when frame
// lies on the grid (thinning the store first when the flight has outgrown it).
void PutKeyframe(KeyframeStore& store, uint32_t frame, const GameState& game);
// The same with a snapshot taken before.
void PutKeyframeSnapshot(KeyframeStore& store, uint32_t frame, const Snapshot& snapshot);

// The keyframe of the latest frame at or before frame, and that frame; nullptr
// when there is none.
const Snapshot* KeyframeAtOrBefore(const KeyframeStore& store, uint32_t frame,
                                   uint32_t& keyframeFrame);

// Forgets the keyframes after frame: the flight went another way from there.
void DropKeyframesAfter(KeyframeStore& store, uint32_t frame);

// The memory that the keyframes present fill.
uint64_t KeyframeBytes(const KeyframeStore& store);

// Gives the store's memory back (tests and benchmarks).
void CloseKeyframeStore(KeyframeStore& store);
