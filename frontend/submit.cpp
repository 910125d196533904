#include "frontend/submit.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <map>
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

// The answer's top-level values as text (numbers in decimal, true and false), read
// through the JSON library's event parser: the game needs a few fields, not a tree.
class TopLevelFields {
public:
    using Json = nlohmann::json;

    bool null() { return Value("null"); }
    bool boolean(bool value) { return Value(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return Value(std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(std::to_string(value)); }
    bool number_float(Json::number_float_t, const std::string& text) { return Value(text); }
    bool string(std::string& value) { return Value(value); }
    bool binary(Json::binary_t&) { return Value(""); }
    bool start_object(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() { return Close(); }
    bool key(std::string& name) {
        if (depth_ == 1) key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    // The value of a top-level key, or "?".
    std::string operator[](const std::string& name) const {
        const auto it = fields_.find(name);
        return it == fields_.end() ? "?" : it->second;
    }
    bool Has(const std::string& name) const { return fields_.count(name) != 0; }

private:
    bool Value(std::string text) {
        if (depth_ == 1) fields_[key_] = std::move(text);
        return true;
    }
    bool Open() {
        if (depth_ == 1) fields_[key_] = "";
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    std::string key_;
    std::map<std::string, std::string> fields_;
};

TopLevelFields ReadAnswer(const std::string& body) {
    TopLevelFields fields;
    if (!nlohmann::json::sax_parse(body, &fields)) return {};
    return fields;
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
    const TopLevelFields json = ReadAnswer(result->body);
    const std::string board = json["assisted"] == "true" ? "assisted board" : "board";
    switch (result->status) {
        case 201:
            answer.outcome = SubmitAnswer::Outcome::kVerified;
            answer.line = "verified: score " + json["score"] + ", rank " + json["rank"] +
                          " on the " + board + " (flight " + json["id"] + ")";
            return answer;
        case 200:
            answer.outcome = SubmitAnswer::Outcome::kKnown;
            answer.line = "already sent as flight " + json["id"] + " (" + json["status"] + ")";
            if (json["status"] == "verified") {
                answer.line +=
                    ": score " + json["score"] + ", rank " + json["rank"] + " on the " + board;
            }
            return answer;
        case 202:
            answer.outcome = SubmitAnswer::Outcome::kQueued;
            answer.line = "sent as flight " + json["id"] + "; the server is still replaying it (" +
                          base + "/api/flights/" + json["id"] + ")";
            return answer;
        default:
            break;
    }
    answer.outcome = SubmitAnswer::Outcome::kRefused;
    const std::string why = json.Has("reason")  ? json["reason"]
                            : json.Has("error") ? json["error"]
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
