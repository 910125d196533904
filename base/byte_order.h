// Numbers in files, least significant byte first: the order of the demo and state
// files whatever the processor's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// ---- Out: a sink is anything with a PutByte(sink, byte) found for it ----

inline void PutByte(std::vector<uint8_t>& out, uint8_t value) {
    out.push_back(value);
}

template <class Sink>
void Put8(Sink& out, uint8_t value) {
    PutByte(out, value);
}
template <class Sink>
void Put16(Sink& out, uint16_t value) {
    PutByte(out, static_cast<uint8_t>(value));
    PutByte(out, static_cast<uint8_t>(value >> 8));
}
template <class Sink>
void Put32(Sink& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}
template <class Sink>
void Put64(Sink& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

// ---- In ----

// Bytes read in order. A read past the end gives 0 and sets overrun, so a reader
// checks once, after a whole record, rather than before every number.
struct ByteReader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool overrun;

    size_t Left() const { return size - at; }
    uint8_t Get8() {
        if (at >= size) {
            overrun = true;
            return 0;
        }
        return bytes[at++];
    }
    uint16_t Get16() {
        const uint16_t low = Get8();
        return static_cast<uint16_t>(low | Get8() << 8);
    }
    uint32_t Get32() {
        const uint32_t low = Get16();
        return low | uint32_t{Get16()} << 16;
    }
    uint64_t Get64() {
        const uint64_t low = Get32();
        return low | uint64_t{Get32()} << 32;
    }
};
