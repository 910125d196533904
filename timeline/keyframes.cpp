/*
 * Keeps game snapshots on a grid of frames in two parallel arrays: slot i holds the keyframe of
 * frame i times interval, and a flag says whether that slot is filled. Opening sizes both arrays
 * from a byte budget. Putting a keyframe past the last slot thins the store, doubling the interval
 * until the frame fits. Lookups walk down to the nearest filled slot, and dropping empties the
 * slots after a frame. The store must start zeroed or closed, since opening treats non-null slots
 * as already open.
 */
#include "timeline/keyframes.h"

#include <cstdlib>
#include <cstring>

namespace {

// Halves the keyframes: those of every second slot move down to fill the lower
// half, and the interval doubles.
void Thin(KeyframeStore& store) {
    // Walks upward, so each source slot 2*slot is read before any write reaches it, and slot 0
    // copies onto itself. For example, capacity 4 at interval 20 ends with frames 0 and 40 in
    // slots 0 and 1, slots 2 and 3 empty, and interval 40.
    store.count = 0;
    for (uint32_t slot = 0; slot < store.capacity; ++slot) {
        const uint32_t from = 2 * slot;
        const bool kept = from < store.capacity && store.present[from];
        if (kept && from != slot) store.slots[slot] = store.slots[from];
        store.present[slot] = kept;
        store.count += kept;
    }
    store.interval *= 2;
}

}  // namespace

bool OpenKeyframeStore(KeyframeStore& store, uint64_t budgetBytes) {
    // An open store keeps its arrays and capacity, and the new budget is ignored.
    if (store.slots != nullptr) {
        ClearKeyframes(store);
        return true;
    }
    // Each slot costs one snapshot and one flag.
    const uint64_t capacity = budgetBytes / (sizeof(Snapshot) + sizeof(bool));
    if (capacity < 2) return false;
    // The slots' memory is left untouched: the system gives it pages only as
    // keyframes fill them.
    store.slots =
        static_cast<Snapshot*>(std::malloc(static_cast<size_t>(capacity) * sizeof(Snapshot)));
    store.present = static_cast<bool*>(std::calloc(static_cast<size_t>(capacity), sizeof(bool)));
    // If either allocation fails, the other is freed and the store is zeroed.
    if (store.slots == nullptr || store.present == nullptr) {
        CloseKeyframeStore(store);
        return false;
    }
    store.capacity = static_cast<uint32_t>(capacity);
    ClearKeyframes(store);
    return true;
}

void CloseKeyframeStore(KeyframeStore& store) {
    std::free(store.slots);
    std::free(store.present);
    store = {};
}

void ClearKeyframes(KeyframeStore& store) {
    // An empty store skips the flag sweep, and the slots' contents are never touched.
    if (store.present != nullptr && store.count > 0) {
        std::memset(store.present, 0, store.capacity * sizeof(bool));
    }
    store.count = 0;
    store.interval = kKeyframeInterval;
}

bool KeyframeDue(const KeyframeStore& store, uint32_t frame) {
    if (store.slots == nullptr || frame % store.interval != 0) return false;
    const uint64_t slot = frame / store.interval;
    // A slot past the end counts as due, because putting it thins the store: capacity 100 at
    // interval 20 gives frame 2000 slot 100.
    return slot >= store.capacity || !store.present[slot];
}

namespace {

// The slot of frame's keyframe, or nullptr when frame lies off the grid.
Snapshot* SlotFor(KeyframeStore& store, uint32_t frame) {
    if (store.slots == nullptr) return nullptr;
    // Thinning happens even when the frame then lies off the grid: with capacity 100 at interval
    // 20, frame 2020 thins to interval 40, then 2020 % 40 = 20 returns nullptr.
    while (frame / store.interval >= store.capacity)
        Thin(store);
    if (frame % store.interval != 0) return nullptr;
    const uint32_t slot = frame / store.interval;
    // Overwriting a filled slot leaves the count as it is.
    if (!store.present[slot]) ++store.count;
    store.present[slot] = true;
    return &store.slots[slot];
}

}  // namespace

void PutKeyframe(KeyframeStore& store, uint32_t frame, const GameState& game) {
    if (Snapshot* slot = SlotFor(store, frame)) TakeSnapshot(game, *slot);
}

void PutKeyframeSnapshot(KeyframeStore& store, uint32_t frame, const Snapshot& snapshot) {
    if (Snapshot* slot = SlotFor(store, frame)) *slot = snapshot;
}

const Snapshot* KeyframeAtOrBefore(const KeyframeStore& store, uint32_t frame,
                                   uint32_t& keyframeFrame) {
    if (store.slots == nullptr || store.count == 0) return nullptr;
    uint64_t slot = frame / store.interval;
    // A frame beyond the grid starts the search at the last slot. keyframeFrame is written only
    // when a keyframe is found.
    if (slot >= store.capacity) slot = store.capacity - 1;
    for (;;) {
        if (store.present[slot]) {
            keyframeFrame = static_cast<uint32_t>(slot) * store.interval;
            return &store.slots[slot];
        }
        if (slot == 0) return nullptr;
        --slot;
    }
}

void DropKeyframesAfter(KeyframeStore& store, uint32_t frame) {
    if (store.slots == nullptr) return;
    // Starts one slot past frame's own, so the keyframe at or before frame stays. The interval is
    // not reset.
    for (uint64_t slot = uint64_t{frame} / store.interval + 1;
         slot < store.capacity && store.count > 0; ++slot) {
        if (store.present[slot]) {
            store.present[slot] = false;
            --store.count;
        }
    }
}

uint64_t KeyframeBytes(const KeyframeStore& store) {
    // Counts filled slots only, not the capacity.
    return uint64_t{store.count} * sizeof(Snapshot);
}
