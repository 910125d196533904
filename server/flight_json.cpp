/*
 * Turns a proven flight into JSON and back, and builds a stored flight's record for the API.
 * VerifiedJson writes the replay's results. VerifiedFromJson reads the same fields back into a
 * VerifiedFlight and skips the ones VerifiedJson derives: seconds, the ending's name and assisted.
 * FlightJson adds VerifiedJson's fields to a stored flight's record only when that flight is
 * verified, and the two 64-bit checkpoint hashes travel as fixed-width hex text.
 */
#include "server/flight_json.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Always 16 lowercase hex digits, zero-padded, so 255 becomes "00000000000000ff"; the 20-byte
// buffer holds these 16 digits and the terminator.
std::string Hex(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof(text), "%016" PRIx64, value);
    return text;
}

// Accepts only exactly 16 lowercase hex digits, the form Hex writes, so uppercase or any other
// length fails; on failure value may hold a partial result.
bool FromHex(const std::string& text, uint64_t& value) {
    if (text.size() != 16) return false;
    value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

}  // namespace

nlohmann::json VerifiedJson(const VerifiedFlight& flight) {
    char version[16];
    std::snprintf(version, sizeof(version), "%u.%u", flight.gameVersionMajor,
                  flight.gameVersionMinor);
    return {
        {"seed", flight.seed},
        {"version", version},
        {"frames", flight.frames},
        {"seconds", flight.frames / 20.0},
        {"score", flight.score},
        {"kills", flight.enemiesDestroyed},
        {"ending", EndingName(flight.ending)},
        {"ending_code", static_cast<int>(flight.ending)},
        {"god_mode", flight.godMode},
        {"rewound", flight.declared.rewound},
        {"loaded", flight.declared.loaded},
        {"taken_over", flight.declared.takenOver},
        {"assisted", flight.Assisted()},
        {"final_checkpoint",
         {{"frame", flight.finalCheckpoint.frame},
          {"picture", Hex(flight.finalCheckpoint.pictureHash)},
          {"numbers", Hex(flight.finalCheckpoint.numbersHash)}}},
    };
}

bool VerifiedFromJson(const nlohmann::json& json, VerifiedFlight& flight) {
    try {
        // Fills a local copy so that flight changes only when every field reads; at() throws on a
        // missing key and get() throws on a wrong type, and both are caught below.
        VerifiedFlight read = {};
        read.seed = json.at("seed").get<uint32_t>();
        unsigned major = 0, minor = 0;
        if (std::sscanf(json.at("version").get<std::string>().c_str(), "%u.%u", &major, &minor) !=
            2) {
            return false;
        }
        read.gameVersionMajor = static_cast<uint16_t>(major);
        read.gameVersionMinor = static_cast<uint16_t>(minor);
        read.frames = json.at("frames").get<uint32_t>();
        read.score = json.at("score").get<int32_t>();
        read.enemiesDestroyed = json.at("kills").get<int32_t>();
        const int ending = json.at("ending_code").get<int>();
        // Only codes from 0 through GameEnding::AllDestroyed become a GameEnding, and any other
        // code refuses the whole record.
        if (ending < 0 || ending > static_cast<int>(GameEnding::AllDestroyed)) return false;
        read.ending = static_cast<GameEnding>(ending);
        read.godMode = json.at("god_mode").get<bool>();
        read.declared = {json.at("rewound").get<bool>(), json.at("loaded").get<bool>(),
                         json.at("taken_over").get<bool>()};
        const auto& final = json.at("final_checkpoint");
        read.finalCheckpoint.frame = final.at("frame").get<uint32_t>();
        if (!FromHex(final.at("picture").get<std::string>(), read.finalCheckpoint.pictureHash) ||
            !FromHex(final.at("numbers").get<std::string>(), read.finalCheckpoint.numbersHash)) {
            return false;
        }
        flight = read;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

nlohmann::json FlightJson(const StoredFlight& stored, std::optional<int64_t> rank) {
    nlohmann::json json = {
        {"id", stored.id},
        {"status", StatusName(stored.status)},
        {"name", stored.name},
        {"day", stored.day.empty() ? nlohmann::json() : nlohmann::json(stored.day)}};
    if (stored.status == FlightStatus::kRefused) json["reason"] = stored.reason;
    // Queued and refused flights stop here, so their unproven fields never show; a rank is added
    // only to a verified flight.
    if (stored.status != FlightStatus::kVerified) return json;
    json.update(VerifiedJson(stored.flight));
    if (rank) json["rank"] = *rank;
    return json;
}
