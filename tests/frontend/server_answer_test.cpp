// The score server's answers as both clients show them (the window's over
// cpp-httplib, the page's over fetch): the line for the terminal and the two for
// the picture, from the status, the JSON body and Retry-After.
#include "frontend/server_answer.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the transport result handed to ReadSubmitAnswer, then the outcome,
// terminal line and two short picture lines expected from it; what labels the row for
// SCOPED_TRACE.
struct AnswerCase {
    const char* what;
    HttpAnswer result;
    SubmitAnswer::Outcome outcome;
    const char* line;
    const char* first;
    const char* second;
};

// Builds a result that got an HTTP response: the URL parsed and the server answered with this
// status, body and Retry-After text; every row but the 429 one leaves retryAfter at its default.
HttpAnswer Reached(int status, const char* body, const char* retryAfter = "") {
    HttpAnswer result;
    result.validUrl = result.reached = true;
    result.status = status;
    result.body = body;
    result.retryAfter = retryAfter;
    return result;
}

// Builds a result whose URL parsed but whose request failed; the error text comes back in
// parentheses at the end of the terminal line.
HttpAnswer NotReached(const char* error) {
    HttpAnswer result;
    result.validUrl = true;
    result.error = error;
    return result;
}

TEST(ServerAnswer, EachAnswerReadsAsTheLineAndTheTwoShortOnes) {
    using Outcome = SubmitAnswer::Outcome;
    // The rows cover each case the reader tells apart: 201 verified, where assisted picks the
    // assisted board; 200 already known, with score and rank only when its status is verified; 202
    // queued, whose line gives the flight's address; 422 and 429 refused with the reason or error
    // field plus the Retry-After seconds; a body that is not JSON; no connection; and a default
    // HttpAnswer, whose unset validUrl gives the address message.
    const AnswerCase cases[] = {
        {"verified", Reached(201, R"({"id":7,"score":1250,"rank":3,"assisted":false})"),
         Outcome::kVerified, "verified: score 1250, rank 3 on the board (flight 7)", "SCORE PROVEN",
         "score 1250, rank 3"},
        {"verified, assisted", Reached(201, R"({"id":8,"score":90,"rank":1,"assisted":true})"),
         Outcome::kVerified, "verified: score 90, rank 1 on the assisted board (flight 8)",
         "SCORE PROVEN", "score 90, rank 1"},
        {"known and verified",
         Reached(200, R"({"id":7,"status":"verified","score":1250,"rank":4,"assisted":false})"),
         Outcome::kKnown, "already sent as flight 7 (verified): score 1250, rank 4 on the board",
         "ALREADY SENT", "score 1250, rank 4"},
        {"known and refused", Reached(200, R"({"id":9,"status":"refused"})"), Outcome::kKnown,
         "already sent as flight 9 (refused)", "ALREADY SENT",
         "already sent as flight 9 (refused)"},
        {"queued", Reached(202, R"({"id":11,"status":"queued"})"), Outcome::kQueued,
         "sent as flight 11; the server is still replaying it (http://h:1/api/flights/11)",
         "SENT: BEING REPLAYED", "sent as flight 11; the server is stil..."},
        {"refused with a reason", Reached(422, R"({"status":"refused","reason":"out of step"})"),
         Outcome::kRefused, "refused (422): out of step", "REFUSED", "out of step"},
        {"too many, with Retry-After",
         Reached(429, R"({"error":"more than 6 uploads in a minute"})", "30"), Outcome::kRefused,
         "refused (429): more than 6 uploads in a minute; try again in 30 s", "REFUSED",
         "more than 6 uploads in a minute; try ..."},
        {"not JSON", Reached(404, "<html>not here</html>"), Outcome::kRefused,
         "refused (404): no reason given", "REFUSED", "no reason given"},
        {"nobody there", NotReached("no connection"), Outcome::kUnreachable,
         "cannot reach the score server at http://h:1/ (no connection)", "SERVER NOT REACHED",
         "cannot reach the score server at http..."},
        {"no address", HttpAnswer{}, Outcome::kUnreachable,
         "http://h:1/ is not a score server's address (http://HOST:PORT)", "SERVER NOT REACHED",
         "http://h:1/ is not a score server's a..."},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SubmitAnswer answer = ReadSubmitAnswer("http://h:1/", c.result);
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.line, c.line);
        std::string first, second;
        // ShortLines fills both strings by reference: first is an upper-case title and second the
        // detail, cut to 37 characters plus "..." when it would pass 40, as the queued row shows.
        ShortLines(answer, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_LE(second.size(), 40u);
    }
}

TEST(ServerAnswer, TheNameGoesIntoTheTargetEscaped) {
    EXPECT_EQ(FlightsTarget("Ace"), "/api/flights?name=Ace");
    // Space, <, > and & are percent-encoded; letters pass unchanged.
    EXPECT_EQ(FlightsTarget("Crash <Pilot> & co"),
              "/api/flights?name=Crash%20%3CPilot%3E%20%26%20co");
    // Both trailing slashes are dropped, not just the last.
    EXPECT_EQ(ServerBase("http://h:1//"), "http://h:1");
}

}  // namespace
