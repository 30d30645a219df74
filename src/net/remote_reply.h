#pragma once

// The JSON body of every "/rpc" answer, keys in byte order:
// {"data":…,"ok":true} or {"error":"…","ok":false}.

#include <string>
#include <string_view>

#include "api/game_commands.h"
#include "api/reply.h"

namespace veldmark {

// A reply record whose texts cannot be written becomes null data.
std::string remote_reply_body(const Answer<Reply>& answer);

// An error text that cannot be written gives an empty body.
std::string remote_error_body(std::string_view error);

}  // namespace veldmark
