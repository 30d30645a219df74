#pragma once

// How the remote server answers one whole request: the routes, the status
// codes and the headers.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include <boost/beast/http.hpp>

#include "net/received_body.h"
#include "net/remote_server.h"
#include "net/shared_text_body.h"
#include "shell/asker.h"
#include "shell/shared_game.h"
#include "state/codec.h"

namespace veldmark {

namespace http = boost::beast::http;

using HttpRequest = http::request<ReceivedBody>;
using HttpResponse = http::response<SharedTextBody>;

// A JSON answer with the headers every JSON answer carries. Pages of other
// origins get no access-control permission: the game's own page is
// same-origin and needs none.
HttpResponse json_response(http::status status, std::string body);

// The request target up to its first '?', as received.
std::string_view request_path(std::string_view target);

// Whether the request names an origin other than the host it was sent to,
// so that a page of another site cannot drive the game.
bool is_foreign_origin(const HttpRequest& request);

// Whether the head says two things at once, so that a server and a proxy in
// front of it could read it two ways: two Host or two Origin headers, or a
// Transfer-Encoding other than the chunked coding alone, the only one this
// server decodes, or any Transfer-Encoding in an HTTP/1.0 request, which a
// hop of that version does not know.
bool says_two_things(const HttpRequest& request);

// Whether a Host header names this machine: an IPv4 literal, a bracketed
// IPv6 literal without a zone id, "localhost", or `machine_name` with or
// without ".local", in any letter case, with or without a port. A page whose
// own site name was pointed at this machine (DNS rebinding) sends that name
// and is refused.
bool names_this_machine(std::string_view host, std::string_view machine_name);

// What parsing one "/rpc" body may build, as the allocator counts it. The
// largest real calls build little: `new_game` with every text at its bound
// 7 KB, `set_tactics` with a full line-up 13 KB. A body at the cap whose
// bytes are one text, as a page may pad a call, builds its own size, 1 MiB.
// Values cost far more than their text, though: `{}` takes 3 bytes and
// builds some 80, so a body at the cap of them builds 28 MiB (40 MiB at its
// height), and the few parsed at once would hold far more than the server's
// clients may. Twice the cap leaves room for every real call and every
// text; past it, parsing stops and what it built goes.
inline constexpr std::size_t rpc_call_share = 2 * max_body_bytes;

// The answer to a request whose body could not be read.
HttpResponse bad_body();

// The command and arguments of a "/rpc" request; both empty when its body
// names none.
struct RpcCall {
  std::string command;
  Json args;
};

// The call that a "/rpc" request's body makes, parsed under an account of
// `rpc_call_share`; or the answer to a body that is no JSON, or builds more
// than its share. The same body always gives the same answer.
std::expected<RpcCall, HttpResponse> read_rpc_call(std::string_view body);

// Answers the call, which takes its turns at the game lock and the reading
// gates as `asker`'s.
HttpResponse answer_rpc_call(const RpcCall& call, GameSlot& game, const std::filesystem::path& saves_dir,
                             const Asker& asker = {});

// Whether the call reads or writes the saves folder. Such a call may wait
// long, for the budget of the files read at once or for a listing in hand.
bool calls_saves_folder(const RpcCall& call);

// The answer to a request whose body has been read whole.
HttpResponse handle_request(const HttpRequest& request, GameSlot& game, const std::filesystem::path& saves_dir);

}  // namespace veldmark
