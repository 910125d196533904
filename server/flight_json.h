// The JSON the score server speaks: a flight's record for the API and the board, and
// the verification worker's one-line answer.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "replay/verify_flight.h"
#include "server/flight_store.h"

// What the replay proved, as the worker reports it and the API shows it.
nlohmann::json VerifiedJson(const VerifiedFlight& flight);
// Reads VerifiedJson's output back; false when a field is missing or of the wrong type.
bool VerifiedFromJson(const nlohmann::json& json, VerifiedFlight& flight);

// A stored flight as GET /api/flights/ID shows it: id, status and name always; the
// reason when refused; the proven fields (and the rank, when given) when verified.
nlohmann::json FlightJson(const StoredFlight& stored, std::optional<int64_t> rank);
