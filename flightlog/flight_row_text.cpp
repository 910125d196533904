// A flight's row as text, field by field.
#include "flightlog/flight_row_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// Every field of the row but its id (the record's own), as a number of 64 bits.
struct Field {
    // The name is both what FlightRowText writes before the '=' and what ReadFlightRowText
    // matches; a name ending in "_hash" is written unsigned.
    const char* name;
    uint64_t (*get)(const LoggedFlight&);
    bool (*set)(LoggedFlight&, uint64_t);  // false when the value does not fit
};

// Bits and Signed keep all 64 bits as they are, so a negative value comes back unchanged: -5
// becomes 2^64 - 5 and back to -5.
uint64_t Bits(int64_t value) {
    return static_cast<uint64_t>(value);
}
int64_t Signed(uint64_t bits) {
    return static_cast<int64_t>(bits);
}
// Any nonzero value sets the flag, but only 0 and 1 are accepted; a row saying 2 fails this field.
bool Flag(uint64_t bits, bool& flag) {
    flag = bits != 0;
    return bits <= 1;
}
// Reads the bits as signed and takes them only within T's range. For uint16_t, 65535 fits and
// 65536 does not; for uint32_t, a written -1 arrives as all bits set, reads as -1 and fails.
template <typename T>
bool Fits(uint64_t bits, T& value) {
    const int64_t wide = Signed(bits);
    if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        wide > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        return false;
    }
    value = static_cast<T>(wide);
    return true;
}

// This order is the order of the written lines and of the check for missing names. Adding an entry
// here makes every row written without that name unreadable.
const Field kFields[] = {
    {"started_at", [](const LoggedFlight& f) { return Bits(f.startedAt); },
     [](LoggedFlight& f, uint64_t v) { return f.startedAt = Signed(v), true; }},
    {"seed", [](const LoggedFlight& f) { return uint64_t{f.seed}; },
     [](LoggedFlight& f, uint64_t v) { return Fits(v, f.seed); }},
    {"score", [](const LoggedFlight& f) { return Bits(f.score); },
     [](LoggedFlight& f, uint64_t v) { return Fits(v, f.score); }},
    {"enemies_destroyed", [](const LoggedFlight& f) { return Bits(f.enemiesDestroyed); },
     [](LoggedFlight& f, uint64_t v) { return Fits(v, f.enemiesDestroyed); }},
    {"frames", [](const LoggedFlight& f) { return uint64_t{f.frames}; },
     [](LoggedFlight& f, uint64_t v) { return Fits(v, f.frames); }},
    {"ending", [](const LoggedFlight& f) { return Bits(static_cast<int>(f.ending)); },
     [](LoggedFlight& f, uint64_t v) {
         // Only 0 through GameEnding::AllDestroyed is taken; any other number fails the row.
         int ending = 0;
         if (!Fits(v, ending) || ending < 0 || ending > static_cast<int>(GameEnding::AllDestroyed))
             return false;
         f.ending = static_cast<GameEnding>(ending);
         return true;
     }},
    {"god_mode", [](const LoggedFlight& f) { return uint64_t{f.assists.godMode}; },
     [](LoggedFlight& f, uint64_t v) { return Flag(v, f.assists.godMode); }},
    {"rewound", [](const LoggedFlight& f) { return uint64_t{f.assists.rewound}; },
     [](LoggedFlight& f, uint64_t v) { return Flag(v, f.assists.rewound); }},
    {"loaded", [](const LoggedFlight& f) { return uint64_t{f.assists.loaded}; },
     [](LoggedFlight& f, uint64_t v) { return Flag(v, f.assists.loaded); }},
    {"taken_over", [](const LoggedFlight& f) { return uint64_t{f.assists.takenOver}; },
     [](LoggedFlight& f, uint64_t v) { return Flag(v, f.assists.takenOver); }},
    {"finished", [](const LoggedFlight& f) { return uint64_t{f.finished}; },
     [](LoggedFlight& f, uint64_t v) { return Flag(v, f.finished); }},
    {"version_major", [](const LoggedFlight& f) { return uint64_t{f.gameVersionMajor}; },
     [](LoggedFlight& f, uint64_t v) { return Fits(v, f.gameVersionMajor); }},
    {"version_minor", [](const LoggedFlight& f) { return uint64_t{f.gameVersionMinor}; },
     [](LoggedFlight& f, uint64_t v) { return Fits(v, f.gameVersionMinor); }},
    {"final_picture_hash", [](const LoggedFlight& f) { return f.finalPictureHash; },
     [](LoggedFlight& f, uint64_t v) { return f.finalPictureHash = v, true; }},
    {"final_numbers_hash", [](const LoggedFlight& f) { return f.finalNumbersHash; },
     [](LoggedFlight& f, uint64_t v) { return f.finalNumbersHash = v, true; }},
};
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

}  // namespace

std::string FlightRowText(const LoggedFlight& flight) {
    std::string text;
    for (const Field& field : kFields) {
        const uint64_t bits = field.get(flight);
        // Signed fields as signed numbers; the hashes' high bit makes them large.
        const bool hash = std::string_view(field.name).ends_with("_hash");
        // Score -5 is written as score=-5 and seed 4000000000 as seed=4000000000; a hash with its
        // high bit set is written as a large unsigned number, not a negative one.
        text += std::string(field.name) + "=" +
                (hash ? std::to_string(bits) : std::to_string(Signed(bits))) + "\n";
    }
    return text;
}

bool ReadFlightRowText(const std::string& text, LoggedFlight& flight, std::string& error) {
    // Reset first, so a failed read leaves no field of an earlier flight; id stays 0 for the
    // caller to set.
    flight = {};
    bool seen[kFieldCount] = {};
    size_t at = 0;
    // Lines without '=' and names not in kFields are passed over; a name given twice keeps its
    // last value.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        for (size_t i = 0; i < kFieldCount; ++i) {
            if (name != kFields[i].name) continue;
            uint64_t bits = 0;
            int64_t negative = 0;
            const char* first = value.data();
            const char* last = value.data() + value.size();
            std::from_chars_result read{};
            // A leading '-' is read as int64 and its bits kept, giving the setter the same bits
            // FlightRowText took from a signed field; any other value must fit uint64_t.
            // from_chars takes no '+' and no leading space.
            if (!value.empty() && value.front() == '-') {
                read = std::from_chars(first, last, negative);
                bits = static_cast<uint64_t>(negative);
            } else {
                read = std::from_chars(first, last, bits);
            }
            // The number must fill the whole value: "12 " or "12\r" stops before last and fails,
            // and so does an empty value.
            if (read.ec != std::errc() || read.ptr != last || !kFields[i].set(flight, bits)) {
                error = "its " + std::string(name) + " is not a number it can be";
                return false;
            }
            seen[i] = true;
        }
    }
    // The first name that is missing, in table order, is the one reported.
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (!seen[i]) {
            error = std::string("it has no ") + kFields[i].name;
            return false;
        }
    }
    return true;
}
