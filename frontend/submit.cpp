#include "frontend/submit.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// The name as a query value: unreserved characters kept, every other byte %XX.
std::string QueryValue(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string Field(const nlohmann::json& json, const char* key) {
    if (!json.is_object() || !json.contains(key)) return "?";
    const auto& value = json[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

SubmitAnswer SubmitFlight(const std::string& serverUrl, const std::string& name,
                          const std::string& demo) {
    SubmitAnswer answer;
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    httplib::Client client(base);
    if (!client.is_valid()) {
        answer.line = serverUrl + " is not a score server's address (http://HOST:PORT)";
        return answer;
    }
    client.set_connection_timeout(kSubmitTimeoutSeconds, 0);
    client.set_read_timeout(kSubmitTimeoutSeconds, 0);
    client.set_write_timeout(kSubmitTimeoutSeconds, 0);
    const auto result =
        client.Post("/api/flights?name=" + QueryValue(name), demo, "application/octet-stream");
    if (!result) {
        const httplib::Error error = result.error();
        const std::string why = error == httplib::Error::Connection ? "no connection"
                                : error == httplib::Error::Read     ? "no answer in time"
                                : error == httplib::Error::Write
                                    ? "the upload was cut"
                                    : "error: " + httplib::to_string(error);
        answer.line = "cannot reach the score server at " + serverUrl + " (" + why + ")";
        return answer;
    }
    const nlohmann::json json = nlohmann::json::parse(result->body, nullptr, false);
    const std::string board =
        json.is_object() && json.value("assisted", false) ? "assisted board" : "board";
    switch (result->status) {
        case 201:
            answer.outcome = SubmitAnswer::Outcome::kVerified;
            answer.line = "verified: score " + Field(json, "score") + ", rank " +
                          Field(json, "rank") + " on the " + board + " (flight " +
                          Field(json, "id") + ")";
            return answer;
        case 200:
            answer.outcome = SubmitAnswer::Outcome::kKnown;
            answer.line =
                "already sent as flight " + Field(json, "id") + " (" + Field(json, "status") + ")";
            if (Field(json, "status") == "verified") {
                answer.line += ": score " + Field(json, "score") + ", rank " + Field(json, "rank") +
                               " on the " + board;
            }
            return answer;
        case 202:
            answer.outcome = SubmitAnswer::Outcome::kQueued;
            answer.line = "sent as flight " + Field(json, "id") +
                          "; the server is still replaying it (" + base + "/api/flights/" +
                          Field(json, "id") + ")";
            return answer;
        default:
            break;
    }
    answer.outcome = SubmitAnswer::Outcome::kRefused;
    std::string why = json.is_object() && json.contains("reason")  ? Field(json, "reason")
                      : json.is_object() && json.contains("error") ? Field(json, "error")
                                                                   : "no reason given";
    answer.line = "refused (" + std::to_string(result->status) + "): " + why;
    if (result->has_header("Retry-After")) {
        answer.line += "; try again in " + result->get_header_value("Retry-After") + " s";
    }
    return answer;
}

int SubmitDemo(const Options& options) {
    std::ifstream file(options.submitPath, std::ios::binary);
    std::ostringstream bytes;
    if (!file || !(bytes << file.rdbuf())) {
        std::fprintf(stderr, "rotorfire: %s: cannot read the file\n", options.submitPath.c_str());
        return 2;
    }
    const SubmitAnswer answer = SubmitFlight(options.serverUrl, options.playerName, bytes.str());
    switch (answer.outcome) {
        case SubmitAnswer::Outcome::kUnreachable:
            std::fprintf(stderr, "rotorfire: %s\n", answer.line.c_str());
            return 1;
        case SubmitAnswer::Outcome::kRefused:
            std::fprintf(stderr, "rotorfire: %s: %s\n", options.submitPath.c_str(),
                         answer.line.c_str());
            return 3;
        default:
            std::printf("rotorfire: %s\n", answer.line.c_str());
            return 0;
    }
}
