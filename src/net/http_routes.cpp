/*
 * Builds the whole response to one request, and holds the tests on a request's head that its
 * caller can run beforehand. handle_request chooses by method and path: a POST to "/rpc" is parsed
 * by read_rpc_call under a memory account and then dispatched by answer_rpc_call, while a GET ends
 * in a served file or the index page. The two "/rpc" steps can also be called apart, so that a
 * caller may ask calls_saves_folder about the parsed call before answering it. handle_request runs
 * none of the head tests itself.
 */
#include "net/http_routes.h"

#include <algorithm>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/address_v6.hpp>
#include <boost/beast/core/string.hpp>

#include "json/reader.h"
#include "memory/memory_account.h"
#include "net/remote_dispatcher.h"
#include "net/remote_reply.h"
#include "net/served_files.h"
#include "shell/content_types.h"

namespace veldmark {

namespace {

constexpr std::string_view html_type = "text/html; charset=utf-8";

HttpResponse file_response(std::string body, std::string_view content_type) {
  HttpResponse response{http::status::ok, 11};
  response.set(http::field::content_type, content_type);
  response.body() = std::move(body);
  return response;
}

// Leading slashes are dropped, so "//app.js" asks for "app.js" and "/" for nothing. A path that
// names no served file gets the index page with status 200, not a 404.
HttpResponse answer_get(std::string_view path) {
  const std::size_t first_kept = path.find_first_not_of('/');
  const std::string_view relative = first_kept == std::string_view::npos ? std::string_view() : path.substr(first_kept);
  if (!relative.empty()) {
    if (const std::string* file = served_file(relative)) return file_response(*file, content_type_for(relative));
  }
  return file_response(remote_index_page(), html_type);
}

// ":" and the digits of a port, as a Host header ends.
bool is_port_suffix(std::string_view text) {
  // ":8080" passes; a lone ":" does not, which the size test sees to.
  return text.size() > 1 && text.front() == ':' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_ipv6_literal(std::string_view text) {
  boost::system::error_code error;
  boost::asio::ip::make_address_v6(text, error);
  return !error;
}

bool is_ipv4_literal(std::string_view text) {
  boost::system::error_code error;
  boost::asio::ip::make_address_v4(text, error);
  return !error;
}

// Whether the Transfer-Encoding headers, all together, name one coding,
// chunked.
bool codes_chunked_alone(const HttpRequest& request) {
  // Counted over every header of that name: two headers of "chunked" each make 2 and fail, and an
  // empty list makes 0 and fails too.
  std::size_t codings = 0;
  const auto [first, end] = request.equal_range(http::field::transfer_encoding);
  for (auto field = first; field != end; ++field) {
    const http::opt_token_list list{field->value()};
    // Iterating a malformed list just stops at the bad character, so without this test "chunked"
    // followed by garbage would count as chunked alone.
    if (!http::validate_list(list)) return false;
    for (const auto coding : list) {
      if (!boost::beast::iequals(coding, "chunked")) return false;
      ++codings;
    }
  }
  return codings == 1;
}

// Within the caller's account: everything built here but the call it
// answers goes before it returns.
std::expected<RpcCall, json::ParseError> parse_rpc_call(std::string_view body) {
  auto parsed = json::parse(body);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  RpcCall call{.command = {}, .args = Json::object()};
  if (parsed->is_object()) {
    if (auto found = parsed->find("command"); found != parsed->end() && found->is_string()) {
      call.command = found->get<std::string>();
    }
    // Taken whatever its JSON type; the empty object stays only when the key is absent.
    if (auto found = parsed->find("args"); found != parsed->end()) call.args = std::move(*found);
  }
  return call;
}

}  // namespace

HttpResponse bad_body() { return json_response(http::status::bad_request, remote_error_body("bad body")); }

std::expected<RpcCall, HttpResponse> read_rpc_call(std::string_view body) {
  MemoryAccount account(rpc_call_share);
  // The lambda ends `charging` before the result is judged, so the error replies below are built
  // outside it.
  auto call = [&] {
    const ChargingTo charging(account);
    return parse_rpc_call(body);
  }();
  // What parsing built after it last asked counts as well.
  if (!account.allows()) return std::unexpected(bad_body());
  // Asked only after the account, so a body that went past its share gets "bad body" even if
  // parsing also failed.
  if (!call) {
    return std::unexpected(json_response(http::status::bad_request, remote_error_body(json::error_text(call.error()))));
  }
  return std::move(*call);
}

HttpResponse answer_rpc_call(const RpcCall& call, GameSlot& game, const std::filesystem::path& saves_dir,
                             const Asker& asker) {
  // Lives until the return expression is done, so the whole dispatch runs under this asker. The
  // status is 200 whatever the command's outcome.
  const AskingFor asking(asker);
  return json_response(http::status::ok,
                       remote_reply_body(dispatch_remote_command(game, saves_dir, call.command, call.args)));
}

// Names are matched exactly. A new command that touches the saves folder has to be added to this
// list, or its calls are not told apart from the others.
bool calls_saves_folder(const RpcCall& call) {
  constexpr std::string_view commands[] = {"save_game", "load_game", "list_saves"};
  return std::ranges::find(commands, call.command) != std::end(commands);
}

HttpResponse json_response(http::status status, std::string body) {
  // 11 is Beast's way of writing HTTP/1.1. Neither a Content-Length nor keep-alive is set here.
  HttpResponse response{status, 11};
  response.set(http::field::content_type, "application/json");
  response.set(http::field::access_control_allow_headers, "Content-Type");
  response.set(http::field::access_control_allow_methods, "POST, GET, OPTIONS");
  response.body() = std::move(body);
  return response;
}

std::string_view request_path(std::string_view target) { return target.substr(0, target.find('?')); }

bool is_foreign_origin(const HttpRequest& request) {
  auto origin = request.find(http::field::origin);
  if (origin == request.end()) return false;
  const auto host = request[http::field::host];
  std::string own = "http://";
  own.append(host.data(), host.size());
  return !boost::beast::iequals(origin->value(), own);
}

bool says_two_things(const HttpRequest& request) {
  // codes_chunked_alone is asked only when the header is there: with none it counts zero codings
  // and would condemn every ordinary request.
  return request.count(http::field::host) > 1 || request.count(http::field::origin) > 1 ||
         (request.count(http::field::transfer_encoding) > 0 &&
          (request.version() < 11 || !codes_chunked_alone(request)));
}

bool names_this_machine(std::string_view host, std::string_view machine_name) {
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view rest = host.substr(close + 1);
    // For "[::1]:8080" `close` is 4, the literal is "::1" and the rest ":8080".
    const std::string_view literal = host.substr(1, close - 1);
    // A zone id names an interface of the sender's own machine, and what
    // follows the '%' may be any text at all.
    return (rest.empty() || is_port_suffix(rest)) && !literal.contains('%') && is_ipv6_literal(literal);
  }
  std::string_view name = host;
  if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
    if (!is_port_suffix(name.substr(colon))) return false;
    name = name.substr(0, colon);
  }
  if (is_ipv4_literal(name) || boost::beast::iequals(name, "localhost")) return true;
  // Without this, an empty Host would equal an empty machine name, and ".local" alone would pass
  // below.
  if (machine_name.empty()) return false;
  if (boost::beast::iequals(name, machine_name)) return true;
  constexpr std::string_view local_suffix = ".local";
  // The sizes are compared first, which keeps the second substr within the name: "box.local" has 9
  // characters, 3 and 6.
  return name.size() == machine_name.size() + local_suffix.size() &&
         boost::beast::iequals(name.substr(0, machine_name.size()), machine_name) &&
         boost::beast::iequals(name.substr(machine_name.size()), local_suffix);
}

HttpResponse handle_request(const HttpRequest& request, GameSlot& game, const std::filesystem::path& saves_dir) {
  const std::string_view path = request_path(request.target());
  switch (request.method()) {
    case http::verb::options:
      return json_response(http::status::no_content, {});
    case http::verb::post:
      if (path == "/rpc") {
        auto call = read_rpc_call(request.body());
        // Answers at once on the calling thread, under the default asker.
        return call ? answer_rpc_call(*call, game, saves_dir) : std::move(call.error());
      }
      break;
    case http::verb::get:
      return answer_get(path);
    default:
      break;
  }
  return json_response(http::status::not_found, remote_error_body("not found"));
}

}  // namespace veldmark
