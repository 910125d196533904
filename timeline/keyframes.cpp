#include "timeline/keyframes.h"

#include <cstdlib>
#include <cstring>

namespace {

// Halves the keyframes: those of every second slot move down to fill the lower
// half, and the interval doubles.
void Thin(KeyframeStore& store) {
    store.count = 0;
    for (uint32_t slot = 0; slot < store.capacity; ++slot) {
        const uint32_t from = 2 * slot;
        if (from < store.capacity && store.slots[from].present) {
            if (from != slot) store.slots[slot] = store.slots[from];
            store.slots[slot].present = true;
            ++store.count;
        } else {
            store.slots[slot].present = false;
        }
    }
    store.interval *= 2;
}

}  // namespace

bool OpenKeyframeStore(KeyframeStore& store, uint64_t budgetBytes) {
    if (store.slots != nullptr) {
        ClearKeyframes(store);
        return true;
    }
    const uint64_t capacity = budgetBytes / sizeof(Keyframe);
    if (capacity < 2) return false;
    // Zeroed memory: no keyframe present, and no page touched until one is put.
    void* memory = std::calloc(static_cast<size_t>(capacity), sizeof(Keyframe));
    if (memory == nullptr) return false;
    store.slots = static_cast<Keyframe*>(memory);
    store.capacity = static_cast<uint32_t>(capacity);
    ClearKeyframes(store);
    return true;
}

void ClearKeyframes(KeyframeStore& store) {
    for (uint32_t slot = 0; slot < store.capacity && store.count > 0; ++slot) {
        if (store.slots[slot].present) {
            store.slots[slot].present = false;
            --store.count;
        }
    }
    store.count = 0;
    store.interval = kKeyframeInterval;
}

bool KeyframeDue(const KeyframeStore& store, uint32_t frame) {
    if (store.slots == nullptr || frame % store.interval != 0) return false;
    const uint64_t slot = frame / store.interval;
    return slot >= store.capacity || !store.slots[slot].present;
}

namespace {

// The slot of frame's keyframe, or nullptr when frame lies off the grid.
Keyframe* SlotFor(KeyframeStore& store, uint32_t frame) {
    if (store.slots == nullptr) return nullptr;
    while (frame / store.interval >= store.capacity)
        Thin(store);
    if (frame % store.interval != 0) return nullptr;
    Keyframe& keyframe = store.slots[frame / store.interval];
    if (!keyframe.present) ++store.count;
    keyframe.present = true;
    return &keyframe;
}

}  // namespace

void PutKeyframe(KeyframeStore& store, uint32_t frame, const GameState& game) {
    if (Keyframe* keyframe = SlotFor(store, frame)) TakeSnapshot(game, keyframe->snapshot);
}

void PutKeyframeSnapshot(KeyframeStore& store, uint32_t frame, const Snapshot& snapshot) {
    if (Keyframe* keyframe = SlotFor(store, frame)) keyframe->snapshot = snapshot;
}

const Snapshot* KeyframeAtOrBefore(const KeyframeStore& store, uint32_t frame,
                                   uint32_t& keyframeFrame) {
    if (store.slots == nullptr || store.count == 0) return nullptr;
    uint64_t slot = frame / store.interval;
    if (slot >= store.capacity) slot = store.capacity - 1;
    for (;;) {
        if (store.slots[slot].present) {
            keyframeFrame = static_cast<uint32_t>(slot) * store.interval;
            return &store.slots[slot].snapshot;
        }
        if (slot == 0) return nullptr;
        --slot;
    }
}

void DropKeyframesAfter(KeyframeStore& store, uint32_t frame) {
    if (store.slots == nullptr) return;
    for (uint64_t slot = uint64_t{frame} / store.interval + 1;
         slot < store.capacity && store.count > 0; ++slot) {
        if (store.slots[slot].present) {
            store.slots[slot].present = false;
            --store.count;
        }
    }
}

uint64_t KeyframeBytes(const KeyframeStore& store) {
    return uint64_t{store.count} * sizeof(Keyframe);
}
