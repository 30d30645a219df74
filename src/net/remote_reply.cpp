/*
 * Builds the JSON envelope around an answer by appending to one string, and hands a failed answer
 * to the error body.
 */
#include "net/remote_reply.h"

#include "json/writer.h"

namespace veldmark {

std::string remote_reply_body(const Answer<Reply>& answer) {
  if (!answer) return remote_error_body(answer.error());
  constexpr std::string_view opening = R"({"data":)";
  std::string body(opening);
  body.reserve(4096);
  if (!append_reply_key_ordered(body, *answer)) {
    // Cuts off whatever the failed write had appended, so that the body still reads
    // {"data":null,"ok":true}.
    body.resize(opening.size());
    body += "null";
  }
  body += R"(,"ok":true})";
  return body;
}

std::string remote_error_body(std::string_view error) {
  std::string body = R"({"error":)";
  if (!json::append_string(body, error)) return {};
  body += R"(,"ok":false})";
  return body;
}

}  // namespace veldmark
