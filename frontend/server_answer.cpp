/*
 * Turns a score server's HTTP answer into the words the player reads. ReadSubmitAnswer first
 * checks whether the request went out and came back. It then reads only the body's top-level JSON
 * values, through TopLevelFields, a SAX handler that keeps each value as text. The status picks
 * the line: 201, 200 and 202 are accepted, and any other status is a refusal. ShortLines then cuts
 * that line into a title and a second line of at most 40 characters. It does so by searching for
 * the phrases ReadSubmitAnswer wrote ("score ", " on the ", ": "), so the wording of the two must
 * change together.
 */
#include "frontend/server_answer.h"

#include <map>
#include <nlohmann/json.hpp>

namespace {

// The name as a query value: unreserved characters kept, every other byte %XX.
std::string QueryValue(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so bytes above 127 count as 128..255. That keeps byte >> 4 a valid index into
        // kHex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // Every other byte becomes % and two uppercase hex digits, high half first: a space
            // (0x20) gives %20. Each byte of a multibyte UTF-8 character is escaped on its own.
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

    // Each handler returns true to let the parse go on. Only parse_error returns false, which
    // makes sax_parse stop and report failure.
    bool null() { return Value("null"); }
    bool boolean(bool value) { return Value(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return Value(std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(std::to_string(value)); }
    // The number keeps the text it was written with, so "1.50" stays "1.50" instead of being
    // reformatted.
    bool number_float(Json::number_float_t, const std::string& text) { return Value(text); }
    bool string(std::string& value) { return Value(value); }
    bool binary(Json::binary_t&) { return Value(""); }
    bool start_object(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() { return Close(); }
    // Keys are taken only at depth 1, the outer object's own keys. Keys inside nested values leave
    // key_ on the top-level key that holds them.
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
    // Tells a key that is present, even one recorded as "" for a nested value, from one that is
    // absent.
    bool Has(const std::string& name) const { return fields_.count(name) != 0; }

private:
    // Only depth-1 values are stored. A body that is a bare number or string arrives at depth 0
    // and yields no fields.
    bool Value(std::string text) {
        if (depth_ == 1) fields_[key_] = std::move(text);
        return true;
    }
    // A nested object or array under a top-level key is recorded as "", so Has sees the key. Depth
    // then rises, so its contents are skipped.
    bool Open() {
        if (depth_ == 1) fields_[key_] = "";
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    // 0 outside the document, 1 inside the outer object or array, higher inside nested ones.
    int depth_ = 0;
    std::string key_;
    std::map<std::string, std::string> fields_;
};

TopLevelFields ReadAnswer(const std::string& body) {
    TopLevelFields fields;
    // On a parse failure the partly filled handler is dropped. The empty one returned makes every
    // field "?" and Has false, so a body that is not JSON ends as "no reason given".
    if (!nlohmann::json::sax_parse(body, &fields)) return {};
    return fields;
}

}  // namespace

std::string ServerBase(const std::string& serverUrl) {
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string FlightsTarget(const std::string& name) {
    // A name "Ana B" gives "/api/flights?name=Ana%20B".
    return "/api/flights?name=" + QueryValue(name);
}

SubmitAnswer ReadSubmitAnswer(const std::string& serverUrl, const HttpAnswer& result) {
    SubmitAnswer answer;
    // Checked before the body, since status and body mean nothing without an answer; outcome stays
    // kUnreachable for both.
    if (!result.validUrl) {
        answer.line = serverUrl + " is not a score server's address (http://HOST:PORT)";
        return answer;
    }
    if (!result.reached) {
        answer.line = "cannot reach the score server at " + serverUrl + " (" + result.error + ")";
        return answer;
    }
    const TopLevelFields json = ReadAnswer(result.body);
    // The assisted board only when the top-level "assisted" reads as true; "?" or false gives the
    // plain board.
    const std::string board = json["assisted"] == "true" ? "assisted board" : "board";
    switch (result.status) {
        // With score 1234, rank 3 and id 17: "verified: score 1234, rank 3 on the board (flight
        // 17)".
        case 201:
            answer.outcome = SubmitAnswer::Outcome::kVerified;
            answer.line = "verified: score " + json["score"] + ", rank " + json["rank"] +
                          " on the " + board + " (flight " + json["id"] + ")";
            return answer;
        case 200:
            answer.outcome = SubmitAnswer::Outcome::kKnown;
            answer.line = "already sent as flight " + json["id"] + " (" + json["status"] + ")";
            // The flight was already known: score and rank are added only when its status is
            // "verified".
            if (json["status"] == "verified") {
                answer.line +=
                    ": score " + json["score"] + ", rank " + json["rank"] + " on the " + board;
            }
            return answer;
        case 202:
            answer.outcome = SubmitAnswer::Outcome::kQueued;
            // ServerBase keeps a trailing slash in serverUrl from doubling the one before "api".
            answer.line = "sent as flight " + json["id"] + "; the server is still replaying it (" +
                          ServerBase(serverUrl) + "/api/flights/" + json["id"] + ")";
            return answer;
        default:
            break;
    }
    answer.outcome = SubmitAnswer::Outcome::kRefused;
    // Any other status (3xx, 4xx, 5xx) is a refusal. The body's "reason" is preferred over its
    // "error".
    const std::string why = json.Has("reason")  ? json["reason"]
                            : json.Has("error") ? json["error"]
                                                : "no reason given";
    answer.line = "refused (" + std::to_string(result.status) + "): " + why;
    if (!result.retryAfter.empty()) answer.line += "; try again in " + result.retryAfter + " s";
    return answer;
}

// The title comes from the outcome alone; the second line comes from the full line.
void ShortLines(const SubmitAnswer& answer, std::string& first, std::string& second) {
    const std::string& whole = answer.line;
    switch (answer.outcome) {
        case SubmitAnswer::Outcome::kVerified:
            first = "SCORE PROVEN";
            break;
        case SubmitAnswer::Outcome::kKnown:
            first = "ALREADY SENT";
            break;
        case SubmitAnswer::Outcome::kQueued:
            first = "SENT: BEING REPLAYED";
            break;
        case SubmitAnswer::Outcome::kRefused:
            first = "REFUSED";
            break;
        case SubmitAnswer::Outcome::kUnreachable:
            first = "SERVER NOT REACHED";
            break;
    }
    // The score and rank where there are, else the line's reason.
    const size_t score = whole.find("score ");
    const size_t board = whole.find(" on the ");
    // Takes the text from "score " up to " on the ": "score 1234, rank 3". board > score makes the
    // length positive.
    if (score != std::string::npos && board != std::string::npos && board > score) {
        second = whole.substr(score, board - score);
    } else {
        // Otherwise the text after the first ": ". "refused (429): busy" gives "busy", and a line
        // without ": " stays whole.
        const size_t colon = whole.find(": ");
        second = colon == std::string::npos ? whole : whole.substr(colon + 2);
    }
    // Counted in bytes: longer lines become 37 characters plus "...", exactly 40.
    if (second.size() > 40) second = second.substr(0, 37) + "...";
}
