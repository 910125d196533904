/*
 * Checks the values a request brings: the player name, a flight id, a board limit, 0/1 switches
 * and a day. Each parser returns false on bad input, and most also set an error text for the
 * client; an output is written only on success. EscapeHtml replaces the characters that have
 * meaning in HTML markup.
 */
#include "server/request_parsing.h"

#include "daily/daily_world.h"

namespace {

// True only for text that is non-empty, at most maxDigits characters long and made only of '0' to
// '9', with no sign or spaces.
bool AllDigits(const std::string& text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

// Accepts 1 to kMaxNameLength characters from ' ' to '~', at least one of them not a space.
bool ParseName(const std::string& text, std::string& name, std::string& error) {
    if (text.empty() || text.size() > kMaxNameLength) {
        error = "name must be 1 to 16 characters, not " + std::to_string(text.size());
        return false;
    }
    bool visible = false;
    for (const char c : text) {
        if (c < ' ' || c > '~') {
            error = "name may hold only printable ASCII characters";
            return false;
        }
        if (c != ' ') visible = true;
    }
    if (!visible) {
        error = "name must not be only spaces";
        return false;
    }
    name = text;
    return true;
}

bool ParseFlightId(const std::string& text, int64_t& id) {
    // A limit of 18 digits keeps stoll inside int64_t, whose largest value has 19 digits; "0" and
    // "000" parse to 0 and are refused.
    if (!AllDigits(text, 18)) return false;
    const int64_t value = std::stoll(text);
    if (value <= 0) return false;
    id = value;
    return true;
}

bool ParseBoardLimit(const std::string& text, int64_t& limit, std::string& error) {
    // The 4-digit cap keeps stoll's result small before it is compared with kMaxBoardLimit.
    if (!AllDigits(text, 4) || std::stoll(text) < 1 || std::stoll(text) > kMaxBoardLimit) {
        error = "limit must be a whole number from 1 to " + std::to_string(kMaxBoardLimit);
        return false;
    }
    limit = std::stoll(text);
    return true;
}

bool ParseSwitch(const std::string& key, const std::string& text, bool& on, std::string& error) {
    if (text != "0" && text != "1") {
        error = key + " must be 0 or 1";
        return false;
    }
    on = text == "1";
    return true;
}

bool ParseBoardDay(const std::string& text, std::string& day, std::string& error) {
    CalendarDay parsed = {};
    if (!ParseDay(text, parsed)) {
        error = "day must be a date written YYYY-MM-DD";
        return false;
    }
    // Keeps DayText's rendering of the parsed date, not the text as it was sent.
    day = DayText(parsed);
    return true;
}

// Replaces the five characters & < > " ' with their HTML entities and copies every other character
// unchanged.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
