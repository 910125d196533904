// The ring counts commands in free-running 32-bit counters; their difference is the fill, which
// stays correct across wrap-around because the capacity divides 2^32.
#include "sound/command_queue.h"

#include <algorithm>

namespace {

// Masking in Slot equals count modulo capacity only for a power of two, and only then does a
// counter wrapping at 2^32 land on the next slot in turn.
static_assert((kCommandQueueCapacity & (kCommandQueueCapacity - 1)) == 0);

// Count 257 with capacity 256 gives 257 & 255 = 1, the same slot as count 1.
SoundCommand& Slot(CommandQueue& queue, uint32_t count) {
    return queue.commands[count & (kCommandQueueCapacity - 1)];
}

void ApplyCommand(Mixer& mixer, const SoundCommand& command) {
    switch (command.type) {
        case CommandType::StartSound:
            StartSound(mixer, command.sound);
            break;
        case CommandType::SetRotor:
            SetRotor(mixer, command.first, command.second);
            break;
        case CommandType::SetVolume:
            SetVolume(mixer, command.first);
            break;
        case CommandType::SetMuted:
            SetMuted(mixer, command.first != 0);
            break;
    }
}

}  // namespace

bool PushCommand(CommandQueue& queue, const SoundCommand& command) {
    const uint32_t written = queue.writeCount.load(std::memory_order_relaxed);
    // Acquire pairs with the consumer's release of readCount, so a slot is overwritten only after
    // the consumer has finished copying it.
    const uint32_t read = queue.readCount.load(std::memory_order_acquire);
    // Unsigned subtraction gives the fill across wrap-around: written 2 and read 4294967295 give
    // 3.
    if (written - read >= kCommandQueueCapacity) {
        queue.droppedCount.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    Slot(queue, written) = command;
    // Release makes the slot's contents visible before the consumer can see the new count.
    queue.writeCount.store(written + 1, std::memory_order_release);
    return true;
}

bool PopCommand(CommandQueue& queue, SoundCommand& command) {
    const uint32_t read = queue.readCount.load(std::memory_order_relaxed);
    const uint32_t written = queue.writeCount.load(std::memory_order_acquire);
    // Equal counters mean empty; a full ring differs by the capacity, so the two states cannot be
    // confused.
    if (read == written) return false;
    command = Slot(queue, read);
    queue.readCount.store(read + 1, std::memory_order_release);
    return true;
}

void DrainCommands(CommandQueue& queue, Mixer& mixer) {
    // Only what was there on entry: a producer pushing meanwhile cannot keep the callback here.
    const uint32_t written = queue.writeCount.load(std::memory_order_acquire);
    uint32_t read = queue.readCount.load(std::memory_order_relaxed);
    while (read != written) {
        ApplyCommand(mixer, Slot(queue, read));
        ++read;
        // Stored after each command rather than once at the end, so the producer sees slots freed
        // during a long drain.
        queue.readCount.store(read, std::memory_order_release);
    }
}

bool PushStartSound(CommandQueue& queue, Sound sound) {
    return PushCommand(queue, SoundCommand{CommandType::StartSound, sound, 0, 0});
}

bool PushSetRotor(CommandQueue& queue, int16_t speed, int16_t health) {
    return PushCommand(queue, SoundCommand{CommandType::SetRotor, Sound::Count, speed, health});
}

bool PushSetVolume(CommandQueue& queue, int percent) {
    // Clamped before narrowing, so 150 becomes 100 and fits int16_t.
    const auto clamped = static_cast<int16_t>(std::clamp(percent, 0, 100));
    return PushCommand(queue, SoundCommand{CommandType::SetVolume, Sound::Count, clamped, 0});
}

bool PushSetMuted(CommandQueue& queue, bool muted) {
    return PushCommand(queue, SoundCommand{CommandType::SetMuted, Sound::Count,
                                           muted ? int16_t{1} : int16_t{0}, 0});
}
