#include "frontend/page_sender.h"

#include "frontend/server_answer.h"
#include "platform/page_site.h"

namespace {

std::string sentTo;  // the server of the flight in flight

void StartSending(const std::string& serverUrl, const std::string& name, std::string demo) {
    sentTo = serverUrl;
    // As long as the window's client would wait at most: to connect, send and read.
    StartPagePost(ServerBase(serverUrl) + FlightsTarget(name), demo,
                  uint32_t{3} * kSubmitTimeoutSeconds * 1000);
}

bool SendingDone(std::string& first, std::string& second, std::string& whole) {
    PagePostAnswer posted;
    if (!PagePostAnswered(posted)) return false;
    HttpAnswer result;
    result.validUrl = true;
    // A site whose answer is not the score server's JSON (a plain web server serving
    // the page) has no score server to reach.
    result.reached = posted.status != 0 && posted.contentType.find("json") != std::string::npos;
    result.error = posted.status == 0 ? posted.error : "no score server there";
    result.status = posted.status;
    result.body = posted.body;
    result.retryAfter = posted.retryAfter;
    const SubmitAnswer answer = ReadSubmitAnswer(sentTo, result);
    whole = answer.line;
    ShortLines(answer, first, second);
    return true;
}

}  // namespace

FlightSender PageSender() {
    return {.start = StartSending, .done = SendingDone};
}
