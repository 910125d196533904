// The events the game announces to the sound layer. Each plays once as a short voice of the
// mixer; the rotor is not an event but a continuous voice driven by SetRotor.
#pragma once

#include <cstdint>

enum class Sound : uint8_t {
    GunBurst,          // a gun burst starts
    MissileLaunch,     // a missile is launched
    HouseHit,          // a gun or missile hit on a house: it starts to explode
    EnemyExplosion,    // an enemy is hit and its explosion starts
    PlayerHit,         // enemy fire strikes the player
    LockGained,        // the target lock is gained ("TINTIT" appears on screen)
    LowHealthWarning,  // health falls below 30 and the helicopter starts to shake
    Crash,             // the helicopter hits the ground
    ShotDown,          // the helicopter is shot down
    Melt,              // the closing red curtain when the game ends with enemies left
    Victory,           // the victory effect once all enemies are destroyed
    Count,
};

constexpr int kSoundCount = static_cast<int>(Sound::Count);

// An event's length in samples at the rate (0 for Count). Called by StartSound and by tests.
int SoundLengthSamples(Sound sound, int sampleRate);
