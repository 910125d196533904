/*
 * Sends one POST and turns cpp-httplib's result into an HttpAnswer whose flags tell how far it
 * got. validUrl is set when the base could be used. reached is set when an HTTP answer came,
 * together with its status, body and any Retry-After header. Between the two, error holds a short
 * reason.
 */
#include "frontend/http_post.h"

#include <httplib.h>

HttpAnswer HttpPost(const std::string& base, const std::string& target, const std::string& body,
                    const std::string& contentType, int timeoutSeconds) {
    HttpAnswer answer;
    httplib::Client client(base);
    if (!client.is_valid()) return answer;
    answer.validUrl = true;
    client.set_connection_timeout(timeoutSeconds, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    client.set_write_timeout(timeoutSeconds, 0);
    const auto result = client.Post(target, body, contentType);
    if (!result) {
        const httplib::Error error = result.error();
        // Connection, read and write failures get plain words; any other error keeps httplib's own
        // name for it.
        answer.error = error == httplib::Error::Connection ? "no connection"
                       : error == httplib::Error::Read     ? "no answer in time"
                       : error == httplib::Error::Write    ? "the upload was cut"
                                                           : "error: " + httplib::to_string(error);
        return answer;
    }
    answer.reached = true;
    answer.status = result->status;
    answer.body = result->body;
    if (result->has_header("Retry-After"))
        answer.retryAfter = result->get_header_value("Retry-After");
    return answer;
}
