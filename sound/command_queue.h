// The game thread's way to the mixer on the audio thread: a single-producer single-consumer
// ring of commands with atomic indices. Pushing never blocks and never allocates; a push to a
// full ring drops the command. Exactly one thread pushes and exactly one thread drains.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "sound/mixer.h"
#include "sound/sounds.h"

constexpr uint32_t kCommandQueueCapacity = 256;  // a power of two

enum class CommandType : uint8_t { StartSound, SetRotor, SetVolume, SetMuted };

// One call to the mixer: the sound for StartSound; speed and health for SetRotor; the percent
// for SetVolume in first; muted (non-zero) for SetMuted in first.
struct SoundCommand {
    CommandType type = CommandType::StartSound;
    Sound sound = Sound::Count;
    int16_t first = 0;
    int16_t second = 0;
};

struct CommandQueue {
    alignas(64) std::atomic<uint32_t> writeCount{0};  // commands pushed, written by the producer
    std::atomic<uint32_t> droppedCount{0};            // pushes refused because the ring was full
    alignas(64) std::atomic<uint32_t> readCount{0};   // commands taken, written by the consumer
    alignas(64) std::array<SoundCommand, kCommandQueueCapacity> commands{};
};

static_assert(std::atomic<uint32_t>::is_always_lock_free);

// Appends a command; false (and counted in droppedCount) if the ring is full. Game thread.
bool PushCommand(CommandQueue& queue, const SoundCommand& command);

// Takes the oldest command; false if there is none. Audio thread, through DrainCommands.
bool PopCommand(CommandQueue& queue, SoundCommand& command);

// Applies every command pushed so far to the mixer, oldest first. Called by the audio thread at
// the start of each device callback, before RenderMix.
void DrainCommands(CommandQueue& queue, Mixer& mixer);

// The game thread's shorthands for the four commands; each is false if it was dropped.
bool PushStartSound(CommandQueue& queue, Sound sound);
bool PushSetRotor(CommandQueue& queue, int16_t speed, int16_t health);
bool PushSetVolume(CommandQueue& queue, int percent);
bool PushSetMuted(CommandQueue& queue, bool muted);
