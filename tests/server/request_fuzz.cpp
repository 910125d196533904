// Fuzzes what the score server reads from requests itself (the HTTP library parses
// the rest): names, flight ids, the board's query values and the HTML escaping. Each
// reader must accept only what it documents, and the escaped text hold no markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/request_parsing.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string out, error;

    if (ParseName(text, out, error)) {
        Require(out == text && !text.empty() && text.size() <= kMaxNameLength);
        for (const char c : text)
            Require(c >= ' ' && c <= '~');
    } else {
        Require(!error.empty());
    }

    int64_t id = 0;
    if (ParseFlightId(text, id)) {
        Require(id > 0 && text.find_first_not_of("0123456789") == std::string::npos);
        Require(std::to_string(id) == text.substr(text.find_first_not_of('0')));
    }

    int64_t limit = 0;
    if (ParseBoardLimit(text, limit, error)) Require(limit >= 1 && limit <= kMaxBoardLimit);

    bool on = false;
    if (ParseSwitch("assists", text, on, error)) Require(text == (on ? "1" : "0"));

    if (ParseBoardDay(text, out, error)) Require(out == text && out.size() == 10);

    const std::string escaped = EscapeHtml(text);
    Require(escaped.find_first_of("<>\"'") == std::string::npos);
    Require(escaped.size() >= text.size());
    return 0;
}
