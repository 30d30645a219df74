/*
 * Runs the remote server inside the test process and checks over real connections what it serves,
 * what it refuses and how it starts and stops. Tests on the fixture each get a fresh folder, game
 * and server, while the later ones start servers themselves to look at ports, URLs and shutdown.
 * One-off requests go through send() or fetch(); tests that need raw bytes, several messages on
 * one connection or proof of a close drive HttpTestClient directly. That client's read, write and
 * round_trip calls return an error, so ASSERT_FALSE around them means success. The game handle is
 * shared with the server, which lets a test inspect the state a request left behind.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/host_name.hpp>

#include "http_test_client.h"
#include "net/lan_address.h"
#include "net/served_files.h"
#include "running_server.h"
#include "shell/interface_files.h"
#include "shell/save_slots.h"
#include "support/address_sanitizer.h"
#include "support/kept_free_memory.h"
#include "support/process_memory.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

using namespace net_testing;
using testing_support::TempFolder;

// Searches the embedded files for the first name ending in .js instead of fixing one here, and
// gives nullopt when there is none so that the caller can leave its case out.
std::optional<std::string> bundle_name() {
  for (const InterfaceFile& file : interface_files()) {
    if (file.name.ends_with(".js")) return std::string(file.name);
  }
  return std::nullopt;
}

// Copies the bytes that served_file() finds and turns a null result into an empty string, so a
// missing file shows up as a failed body comparison and not as a null dereference.
std::string stored(std::string_view name) {
  const std::string* bytes = served_file(name);
  return bytes == nullptr ? std::string() : *bytes;
}

// Looks the field up with find() because indexing a Beast response by a missing field gives an
// empty value, which cannot be told from a field that is present but empty.
bool has_header(const Response& response, std::string_view name) { return response.find(name) != response.end(); }

// Uses EXPECT throughout, so one wrong header does not hide the others; what labels the failing
// table row.
void expect_json_headers(const Response& response, std::string_view what) {
  EXPECT_EQ(response[http::field::content_type], "application/json") << what;
  EXPECT_EQ(response[http::field::access_control_allow_headers], "Content-Type") << what;
  EXPECT_EQ(response[http::field::access_control_allow_methods], "POST, GET, OPTIONS") << what;
  // Without this header a browser does not let a page of another origin read the reply, so the two
  // headers above must not be joined by it.
  EXPECT_FALSE(has_header(response, "Access-Control-Allow-Origin")) << what;
}

// Pages and scripts carry none of the three cross-origin headers, unlike the JSON replies, which
// carry two of them.
void expect_file_headers(const Response& response, std::string_view type, std::string_view what) {
  EXPECT_EQ(response[http::field::content_type], type) << what;
  for (std::string_view name : {"Access-Control-Allow-Origin", "Access-Control-Allow-Headers",
                                "Access-Control-Allow-Methods"}) {
    EXPECT_FALSE(has_header(response, name)) << what << " " << name;
  }
}

// GoogleTest builds a new fixture for each test, so a game created or saved in one test is not
// seen by the next.
class RemoteServerTest : public ::testing::Test {
 protected:
  // Takes the request by value and moves it into fetch(). A status of 0 counts as no reply at all;
  // it is reported with EXPECT because the fatal ASSERT macros cannot be used in a function that
  // returns a value.
  Response send(Request request) {
    Response response = fetch(server_.port(), std::move(request));
    EXPECT_NE(response.result_int(), 0u) << "no reply";
    return response;
  }

  TempFolder folder_;
  SharedGame game_ = make_shared_game();
  // Must stay the last member: its initializer reads game_ and folder_, and members are destroyed
  // in reverse order, so the server goes before the folder it saves in.
  RunningServer server_{game_, folder_.path() / "saves"};
};

constexpr std::string_view html = "text/html; charset=utf-8";

TEST_F(RemoteServerTest, GetServesEmbeddedFilesAndTheFlaggedIndexForEverythingElse) {
  struct Case {
    std::string target;
    std::string body;
    std::string_view type;
  };
  // A GET that matches no file is answered 200 with the flagged index page, not 404, and that
  // includes GET /rpc. Only /index.html itself gives the stored file without the flag. The targets
  // with dot segments, percent escapes, backslashes or a doubled slash must also end at the index
  // page, which shows they are neither resolved as paths nor looked up on disk.
  std::vector<Case> cases = {
      {"/", remote_index_page(), html},
      {"/?x=1", remote_index_page(), html},
      {"/index.html", stored("index.html"), html},
      {"/assets", remote_index_page(), html},
      {"/assets/", remote_index_page(), html},
      {"/no-such-file", remote_index_page(), html},
      {"/rpc", remote_index_page(), html},
      {"/../index.html", remote_index_page(), html},
      {"/assets/../index.html", remote_index_page(), html},
      {"/%2e%2e/index.html", remote_index_page(), html},
      {"/..%2f..%2fetc%2fpasswd", remote_index_page(), html},
      {"//etc/passwd", remote_index_page(), html},
      {"/%00", remote_index_page(), html},
      {"/assets\\..\\index.html", remote_index_page(), html},
      {"/\\index.html", remote_index_page(), html},
  };
  // The script's name comes from the embedded files, so the row exists only when there is one.
  if (auto bundle = bundle_name()) {
    // The doubled slash and the query must both be ignored in the lookup: for a file app.js the
    // target is //app.js?v=2 and the stored app.js is expected.
    cases.push_back({"//" + *bundle + "?v=2", stored(*bundle), "text/javascript; charset=utf-8"});
  }
  for (const Case& c : cases) {
    const Response response = send(make_request(http::verb::get, c.target));
    EXPECT_EQ(response.result(), http::status::ok) << c.target;
    EXPECT_EQ(response.body(), c.body) << c.target;
    expect_file_headers(response, c.type, c.target);
  }
  // These two checks give the table its force: the flag is in the index page and not in the stored
  // file, so the two bodies differ and a mix-up between / and /index.html would fail above.
  EXPECT_NE(remote_index_page().find("window.__VELDMARK_REMOTE__=true;"), std::string::npos);
  EXPECT_EQ(stored("index.html").find("__VELDMARK_REMOTE__"), std::string::npos);
}

TEST_F(RemoteServerTest, RequestTargetsWithARawNulNeverReachAFile) {
  HttpTestClient client(server_.port());
  ASSERT_TRUE(client.connected());
  // The length is given because a string built from a plain literal would stop at the NUL. It
  // counts 15 bytes up to the end of index.html, 1 for the NUL, 12 for the rest of that line, 2
  // for its line end, and 11 for the Host line and the blank line: 41.
  ASSERT_FALSE(client.write_raw(std::string("GET /index.html\0.js HTTP/1.1\r\nHost: x\r\n\r\n", 41)));
  Response response;
  // Either outcome passes: the server may drop the connection, which makes the read fail, or
  // reply, but then not with the file that the text before the NUL names.
  if (!client.read(response)) {
    EXPECT_NE(response.body(), stored("index.html"));
  }
}

TEST_F(RemoteServerTest, AnswersEveryOtherRouteWithJson) {
  struct Case {
    http::verb method;
    std::string_view target;
    std::string body;
    http::status status;
    std::string_view reply;
  };
  // A body at the cap of values that build far more than their text: its
  // parsing passes the share of one call.
  std::string small_values = R"({"command":"get_state","args":{"unused":[)";
  while (small_values.size() + 5 < max_body_bytes) small_values += "{},";
  // The loop leaves a trailing comma, which JSON does not allow before a closing bracket, so one
  // last {} precedes the closing of the array and both objects. These are the five characters the
  // loop condition adds to the size.
  small_values += "{}]}}";
  // The rows separate three kinds of failure. A method or path that is not served gives 404, and
  // the path must match exactly apart from its query, so /rpc/ and /RPC fail while /rpc?x=1 works.
  // Text that does not parse gives 400 with the position: {"command": is 11 characters long, hence
  // column 11. Once the body is accepted, a failing command is still 200 with ok false, and a
  // command that is missing or not a string is reported as an empty name.
  const Case cases[] = {
      {http::verb::options, "/anything", "", http::status::no_content, ""},
      {http::verb::options, "/rpc", "", http::status::no_content, ""},
      {http::verb::put, "/rpc", "{}", http::status::not_found, R"({"error":"not found","ok":false})"},
      {http::verb::delete_, "/rpc", "", http::status::not_found, R"({"error":"not found","ok":false})"},
      {http::verb::post, "/rpc/", "{}", http::status::not_found, R"({"error":"not found","ok":false})"},
      {http::verb::post, "/RPC", "{}", http::status::not_found, R"({"error":"not found","ok":false})"},
      {http::verb::post, "/index.html", "{}", http::status::not_found, R"({"error":"not found","ok":false})"},
      {http::verb::post, "/rpc", "", http::status::bad_request,
       R"({"error":"EOF while parsing a value at line 1 column 0","ok":false})"},
      {http::verb::post, "/rpc", R"({"command":)", http::status::bad_request,
       R"({"error":"EOF while parsing a value at line 1 column 11","ok":false})"},
      {http::verb::post, "/rpc", small_values, http::status::bad_request, R"({"error":"bad body","ok":false})"},
      {http::verb::post, "/rpc", "[1,2]", http::status::ok, R"({"error":"Unknown command ''","ok":false})"},
      {http::verb::post, "/rpc", "{}", http::status::ok, R"({"error":"Unknown command ''","ok":false})"},
      {http::verb::post, "/rpc", R"({"command":7})", http::status::ok, R"({"error":"Unknown command ''","ok":false})"},
      {http::verb::post, "/rpc?x=1", R"({"command":"get_state"})", http::status::ok,
       R"({"error":"No game in progress","ok":false})"},
      {http::verb::post, "/rpc", R"({"command":"start_host","args":{"port":1}})", http::status::ok,
       R"({"error":"Unknown command 'start_host'","ok":false})"},
      {http::verb::post, "/rpc", R"({"command":"get_match","args":null})", http::status::ok,
       R"({"error":"missing 'match_id'","ok":false})"},
  };
  for (const Case& c : cases) {
    // The body is cut to 80 characters because one row's body is about as long as the cap and
    // would flood the failure message.
    const std::string what =
        std::string(http::to_string(c.method)) + " " + std::string(c.target) + " " + c.body.substr(0, 80);
    const Response response = send(make_request(c.method, c.target, c.body));
    EXPECT_EQ(response.result(), c.status) << what;
    EXPECT_EQ(response.body(), c.reply) << what;
    expect_json_headers(response, what);
    // HTTP does not allow Content-Length in a 204 reply, which has no body by definition.
    if (c.status == http::status::no_content) {
      EXPECT_FALSE(has_header(response, "Content-Length")) << what;
    }
  }
}

// Compares the start and end of the text instead of parsing it, because the order of the keys is
// part of what is checked: adjective, league_size, name, size within an entry, and data before ok
// outside it.
TEST_F(RemoteServerTest, RepliesAreKeyOrderedAndKeepTheConnection) {
  HttpTestClient client(server_.port());
  ASSERT_TRUE(client.connected());
  Response response;
  ASSERT_FALSE(client.round_trip(rpc_request(R"({"command":"country_templates"})"), response));
  EXPECT_TRUE(response.body().starts_with(
      R"({"data":[{"adjective":"Dutch","league_size":16,"name":"Nederland","size":"Medium"},)"))
      << response.body();
  EXPECT_TRUE(response.body().ends_with(R"(],"ok":true})"));
  // Sent on the same client as the first call, so it succeeds only if the server kept the
  // connection open after its reply.
  ASSERT_FALSE(client.round_trip(rpc_request(
                   R"({"command":"new_game","args":{"opts":["Harbour Town","Iberia","easy"]}})"),
               response));
  EXPECT_EQ(response.result(), http::status::ok);
  EXPECT_TRUE(response.body().starts_with(R"({"data":{"club":{)")) << response.body().substr(0, 40);
  // Reads the game through the test's own handle: the new game must be in the object shared with
  // the server, not just in the reply.
  ASSERT_TRUE(game_->with([](std::optional<GameState>& game) { return game.has_value(); }).value());
}

TEST_F(RemoteServerTest, RefusesPostsFromPagesOfOtherOrigins) {
  struct Case {
    std::optional<std::string> origin;
    http::status status;
  };
  const std::string own = "http://127.0.0.1:" + std::to_string(server_.port());
  // A request with no Origin is accepted, as clients other than browsers send none. When the
  // header is there, its scheme, host and port must all fit: upper-case HTTP is the same scheme,
  // but leaving out the port means port 80 and https is another origin. Browsers send the word
  // null for pages with no usable origin, such as sandboxed ones, and it is refused too.
  const Case cases[] = {
      {std::nullopt, http::status::ok},
      {own, http::status::ok},
      {"HTTP://127.0.0.1:" + std::to_string(server_.port()), http::status::ok},
      {"http://evil.example", http::status::forbidden},
      {"http://127.0.0.1", http::status::forbidden},
      {"https://127.0.0.1:" + std::to_string(server_.port()), http::status::forbidden},
      {"null", http::status::forbidden},
      {"", http::status::forbidden},
  };
  for (const Case& c : cases) {
    Request request = rpc_request(R"({"command":"country_templates"})");
    // The header is set only when the row has one, since a missing Origin is a case of its own.
    if (c.origin) request.set(http::field::origin, *c.origin);
    const Response response = send(std::move(request));
    EXPECT_EQ(response.result(), c.status) << c.origin.value_or("(none)");
    if (c.status == http::status::forbidden) {
      EXPECT_EQ(response.body(), R"({"error":"forbidden origin","ok":false})");
      // Reading the optional is valid here because the only row without an origin expects 200.
      expect_json_headers(response, *c.origin);
    }
  }
}

TEST_F(RemoteServerTest, AnswersCallsOnlyWhenTheHostNamesThisMachine) {
  struct Case {
    std::optional<std::string> host;
    std::optional<std::string> origin;
    std::string_view reply;
  };
  const std::string port = ":" + std::to_string(server_.port());
  const std::string machine = boost::asio::ip::host_name();
  // On a machine with no LAN address a fixed private address fills the row, which still expects
  // the call to be answered.
  const std::string lan = find_lan_address(default_lan_probe_target).value_or("192.168.1.42");
  // The fixture starts without a game, so this error comes from the get_state command itself and
  // shows that the call passed both the host and the origin check.
  constexpr std::string_view answered = R"({"error":"No game in progress","ok":false})";
  constexpr std::string_view foreign_host = R"({"error":"forbidden host","ok":false})";
  constexpr std::string_view foreign_origin = R"({"error":"forbidden origin","ok":false})";
  // The host must match as a whole, without regard to case, and its port may be left out. Names
  // that merely begin or end with an accepted one, such as localhost.evil.example and
  // evil.localhost, are refused, as are broken brackets and malformed ports. In the first row
  // Origin and Host agree with each other, so comparing the two would not be enough to refuse it;
  // the reply names the host as the reason.
  const Case cases[] = {
      // A hostile site whose name now resolves to this machine.
      {"evil.example" + port, "http://evil.example" + port, foreign_host},
      {"evil.example" + port, std::nullopt, foreign_host},
      {"127.0.0.1" + port, "http://127.0.0.1" + port, answered},
      {"127.0.0.1", std::nullopt, answered},
      {"[::1]" + port, "http://[::1]" + port, answered},
      {"[::1]", std::nullopt, answered},
      {"LOCALHOST" + port, std::nullopt, answered},
      {"localhost" + port, "http://localhost" + port, answered},
      {lan + port, "http://" + lan + port, answered},
      {machine + port, "http://" + machine + port, answered},
      {machine, std::nullopt, answered},
      {machine + ".LOCAL" + port, std::nullopt, answered},
      {machine + ".example" + port, std::nullopt, foreign_host},
      {"127.0.0.1.evil.example" + port, std::nullopt, foreign_host},
      {"localhost.evil.example" + port, std::nullopt, foreign_host},
      {"evil.localhost" + port, std::nullopt, foreign_host},
      {"[::1" + port, std::nullopt, foreign_host},
      {"[evil.example]" + port, std::nullopt, foreign_host},
      {"127.0.0.1:", std::nullopt, foreign_host},
      {"127.0.0.1:80x", std::nullopt, foreign_host},
      {"", std::nullopt, foreign_host},
      {std::nullopt, std::nullopt, foreign_host},
      // The origin check still stands beside the host check.
      {"127.0.0.1" + port, "http://evil.example" + port, foreign_origin},
  };
  for (const Case& c : cases) {
    const std::string what = c.host.value_or("(no host)") + " from " + c.origin.value_or("(no origin)");
    Request request = rpc_request(R"({"command":"get_state"})");
    if (c.host) request.set(http::field::host, *c.host);
    if (c.origin) request.set(http::field::origin, *c.origin);
    // Sets Content-Length from the body; the request is written directly to the client here, and
    // without a length the server would take the body to be empty.
    request.prepare_payload();
    HttpTestClient client(server_.port());
    Response response;
    ASSERT_FALSE(client.write(request)) << what;
    ASSERT_FALSE(client.read(response)) << what;
    EXPECT_EQ(response.body(), c.reply) << what;
    // The expected status follows from the reply text: 200 for the answered one, 403 for both
    // refusals.
    EXPECT_EQ(response.result(), c.reply == answered ? http::status::ok : http::status::forbidden) << what;
  }
}

// The counterpart of the host check on calls: the same foreign name that is refused for POST /rpc
// still gets the pages.
TEST_F(RemoteServerTest, ServesThePagesWhateverTheHost) {
  for (std::string_view target : {"/", "/index.html"}) {
    Request request = make_request(http::verb::get, target);
    request.set(http::field::host, "evil.example");
    HttpTestClient client(server_.port());
    Response response;
    ASSERT_FALSE(client.write(request));
    ASSERT_FALSE(client.read(response));
    EXPECT_EQ(response.result(), http::status::ok) << target;
  }
}

TEST_F(RemoteServerTest, RefusesAnOversizedBodyWithoutReadingIt) {
  const std::string head = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  HttpTestClient announced(server_.port());
  // Announces one byte more than the cap but sends at most 64 KiB of it. The reply read below must
  // therefore come from the announced length, since the rest of the body never arrives.
  ASSERT_FALSE(announced.write_raw(head + "Content-Length: " + std::to_string(max_body_bytes + 1) + "\r\n\r\n" +
                                   std::string(64 * 1024, ' ')));
  Response response;
  ASSERT_FALSE(announced.read(response));
  EXPECT_EQ(response.result(), http::status::bad_request);
  EXPECT_EQ(response.body(), R"({"error":"bad body","ok":false})");
  // The announced body was not read to its end, so the server cannot tell where a next request
  // would start and has to close.
  EXPECT_TRUE(announced.closed_by_server());

  HttpTestClient chunked(server_.port());
  const std::string chunk(64 * 1024, ' ');
  std::string stream = head + "Transfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are written in hexadecimal: 10000 is 65536, the 64 KiB of chunk. The loop stops
  // only once the data sent is over the cap. No closing zero chunk follows, so a server waiting
  // for the end of the body would never reply.
  for (std::size_t sent = 0; sent <= max_body_bytes; sent += chunk.size()) stream += "10000\r\n" + chunk + "\r\n";
  ASSERT_FALSE(chunked.write_raw(stream));
  ASSERT_FALSE(chunked.read(response));
  EXPECT_EQ(response.result(), http::status::bad_request);
  EXPECT_EQ(response.body(), R"({"error":"bad body","ok":false})");

  // The text around the padding is 38 + 2 = 40 characters, so the body comes to max_body_bytes -
  // 10: just under the cap and still accepted. The assertion after it guards this sum if the
  // command or the key is changed.
  const std::string at_cap = R"({"command":"country_templates","pad":")" +
                             std::string(max_body_bytes - 50, 'x') + R"("})";
  ASSERT_LE(at_cap.size(), max_body_bytes);
  EXPECT_EQ(send(rpc_request(at_cap)).result(), http::status::ok);
}

// Sends bytes that belong to the chunked framing and not to the body, so a limit that counts body
// bytes alone would never be reached.
TEST_F(RemoteServerTest, ChunkFramingThatNeverEndsIsCutOffAndHoldsNoMemory) {
  struct Case {
    std::string_view what;
    std::string_view start;
    char endless;
  };
  // Each start puts the parser in a place where the endless character stays legal: after 1; the x
  // extends a chunk extension, zeros extend the size line without changing its value, and after
  // the 0 chunk the x extends a trailer field.
  const Case cases[] = {
      {"chunk extension", "1;", 'x'},
      {"chunk-size line", "", '0'},
      {"trailer section", "0\r\nX-Trailer: ", 'x'},
  };
  constexpr std::size_t mib = std::size_t{1} << 20;
  // Kept as a signed number, because resident memory can fall below this starting point and an
  // unsigned difference would then wrap to a huge value.
  const auto before = static_cast<long>(testing_support::settled_resident_bytes());
  long most_held = 0;
  for (const Case& c : cases) {
    HttpTestClient attacker(server_.port());
    ASSERT_FALSE(attacker.write_raw("POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                    std::string(c.start)));
    const std::string endless(64 * 1024, c.endless);
    // The server gives up long before this much; past that point its client's writes fail.
    for (std::size_t sent = 0; sent < max_body_bytes + 2 * mib; sent += endless.size()) {
      // A failed write is the expected way out, as it means the server has closed its end. The
      // loop's own bound is there so that the test still finishes if the server goes on reading.
      if (attacker.write_raw(endless)) break;
    }
    // Taken right after each flood, keeping the largest growth of the three cases, so memory
    // released before the next case still counts.
    most_held = std::max(most_held, static_cast<long>(testing_support::resident_bytes()) - before);
    // Answered 400 and closed, or closed outright.
    EXPECT_TRUE(attacker.closed_by_server()) << c.what;
  }
  // The address sanitizer keeps what is freed, so there resident memory tells nothing.
  if (!testing_support::address_sanitizer) {
    EXPECT_LT(most_held, static_cast<long>(3 * mib));
  }
  // After three cut-off connections the server must still serve an ordinary call.
  EXPECT_EQ(send(rpc_request(R"({"command":"country_templates"})")).result(), http::status::ok);
}

// Two readers of such a request could disagree on its host, its origin or where its body ends. In
// the last case, bytes meant as a body could be run as a second request, so the test hides a
// state-changing command there and checks that it had no effect.
TEST_F(RemoteServerTest, RefusesRequestsWhoseHeadSaysTwoThings) {
  const std::string own = "127.0.0.1:" + std::to_string(server_.port());
  const std::string new_game = R"({"command":"new_game","args":{"opts":["Harbour Town","Iberia","easy"]}})";
  // Begins with the last header and the blank line, so it completes a head whose headers are still
  // open.
  const std::string sized = "Content-Length: " + std::to_string(new_game.size()) + "\r\n\r\n" + new_game;
  // A whole request for a new game, sent as the body of another.
  const std::string smuggled = "POST /rpc HTTP/1.1\r\nHost: " + own + "\r\n" + sized;
  // A whole request that saves the game, sent behind an empty chunked body.
  const std::string save_game = R"({"command":"save_game","args":{"slot":"smuggled"}})";
  // For the rows where chunked is present but not alone or not allowed. The leading zero chunk
  // ends the body at once, so a server that accepted the coding would go on to run the save.
  const std::string save_behind = "0\r\n\r\nPOST /rpc HTTP/1.1\r\nHost: " + own + "\r\nContent-Length: " +
                                  std::to_string(save_game.size()) + "\r\n\r\n" + save_game;
  // Adds no blank line itself: the head has to be ended either by headers, as in the
  // Transfer-Encoding rows, or by rest when that is sized.
  const auto post = [&](std::string_view headers, std::string_view rest) {
    return "POST /rpc HTTP/1.1\r\n" + std::string(headers) + std::string(rest);
  };
  constexpr std::string_view bad_request = R"({"error":"bad request","ok":false})";
  struct Case {
    std::string_view what;
    std::string request;
    http::status status;
    std::string_view reply;
    // Whether the server must close after its reply. Only the plain HEAD row keeps the connection,
    // because nothing in it leaves the end of the request in doubt.
    bool closed;
  };
  const Case cases[] = {
      {"two Host headers", post("Host: localhost\r\nHost: evil.example\r\n", sized), http::status::bad_request,
       bad_request, true},
      {"two Origin headers",
       post("Host: " + own + "\r\nOrigin: http://" + own + "\r\nOrigin: http://evil.example\r\n", sized),
       http::status::bad_request, bad_request, true},
      {"xchunked", post("Host: " + own + "\r\nTransfer-Encoding: xchunked\r\n\r\n", smuggled),
       http::status::bad_request, bad_request, true},
      {"gzip", post("Host: " + own + "\r\nTransfer-Encoding: gzip\r\n\r\n", smuggled), http::status::bad_request,
       bad_request, true},
      {"chunked, gzip", post("Host: " + own + "\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", smuggled),
       http::status::bad_request, bad_request, true},
      {"xyz, chunked", post("Host: " + own + "\r\nTransfer-Encoding: xyz, chunked\r\n\r\n", save_behind),
       http::status::bad_request, bad_request, true},
      {"gzip, chunked", post("Host: " + own + "\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", save_behind),
       http::status::bad_request, bad_request, true},
      {"identity, and chunked in a header of its own",
       post("Host: " + own + "\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n", save_behind),
       http::status::bad_request, bad_request, true},
      {"chunked in HTTP/1.0",
       "POST /rpc HTTP/1.0\r\nHost: " + own + "\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n" +
           save_behind,
       http::status::bad_request, bad_request, true},
      {"a zone id", post("Host: [::1%evil.example]:" + std::to_string(server_.port()) + "\r\n", sized),
       http::status::forbidden, R"({"error":"forbidden host","ok":false})", true},
      {"HEAD", "HEAD / HTTP/1.1\r\nHost: " + own + "\r\n\r\n", http::status::not_found, "", false},
      {"HEAD with a length over the cap",
       "HEAD / HTTP/1.1\r\nHost: " + own + "\r\nContent-Length: " + std::to_string(max_body_bytes + 1) + "\r\n\r\n",
       http::status::bad_request, "", true},
  };
  // A game of another club, which a smuggled new game would replace, and which a smuggled save would write.
  ASSERT_EQ(send(rpc_request(R"({"command":"new_game","args":{"opts":["Northgate","Iberia","easy"]}})")).result(),
            http::status::ok);
  // The lambda returns the state by value, so this is a copy that later changes to the shared game
  // cannot touch.
  const GameState before = game_->with([](std::optional<GameState>& game) { return *game; }).value();
  for (const Case& c : cases) {
    HttpTestClient client(server_.port());
    ASSERT_FALSE(client.write_raw(c.request)) << c.what;
    Response response;
    // A reply to HEAD has no body even if its headers give a length, so it needs a reader that
    // does not wait for one.
    ASSERT_FALSE(c.request.starts_with("HEAD") ? client.read_reply_to_head(response) : client.read(response)) << c.what;
    EXPECT_EQ(response.result(), c.status) << c.what;
    EXPECT_EQ(response.body(), c.reply) << c.what;
    if (c.closed) {
      // Closed, with nothing after the reply.
      EXPECT_EQ(client.rest_until_closed(), std::string()) << c.what;
    } else {
      // The next reply on the connection is read as a reply of its own.
      ASSERT_FALSE(client.write_raw("GET / HTTP/1.1\r\nHost: " + own + "\r\n\r\n")) << c.what;
      ASSERT_FALSE(client.read(response)) << c.what;
      EXPECT_EQ(response.body(), remote_index_page()) << c.what;
    }
    // The hidden new game is for Harbour Town while the current one is for Northgate, so running
    // it would make the states differ.
    EXPECT_TRUE(game_->with([&](std::optional<GameState>& game) { return *game == before; }).value()) << c.what;
    // A save leaves the game itself unchanged, so the hidden save_game can be noticed only by its
    // file.
    EXPECT_FALSE(std::filesystem::exists(save_slot_path(folder_.path() / "saves", "smuggled"))) << c.what;
  }
}

TEST_F(RemoteServerTest, AnswersAHundredContinueBeforeTheBody) {
  HttpTestClient client(server_.port());
  const std::string body = R"({"command":"country_templates"})";
  // Only the head goes out at first. The body is held back until the interim reply has arrived, so
  // a server that waited silently for the body would never get it.
  ASSERT_FALSE(client.write_raw("POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n"));
  Response interim;
  ASSERT_FALSE(client.read(interim));
  EXPECT_EQ(interim.result(), http::status::continue_);
  ASSERT_FALSE(client.write_raw(body));
  // The final reply is separate from the 100 and is read into a response of its own.
  Response response;
  ASSERT_FALSE(client.read(response));
  EXPECT_EQ(response.result(), http::status::ok);
  EXPECT_TRUE(response.body().ends_with(R"(,"ok":true})"));
}

TEST(RemoteServerStart, ReportsThePortTheSystemChoseAndTheUrls) {
  TempFolder folder;
  RunningServer server(make_shared_game(), folder.path());
  // Port 0 is only a request for a free port, so the server must report the number it really got.
  ASSERT_NE(server.port(), 0);
  EXPECT_EQ(server.handle().urls, std::vector<std::string>{"http://localhost:" + std::to_string(server.port())});
  EXPECT_EQ(fetch(server.port(), make_request(http::verb::get, "/")).result(), http::status::ok);
}

TEST(RemoteServerStart, PutsTheLanUrlFirstWhenTheProbeFindsOne) {
  // The probe target is this machine's own LAN address, so nothing leaves it.
  const auto own = find_lan_address(default_lan_probe_target);
  if (!own) GTEST_SKIP() << "this machine has no LAN address";
  // Confirms that probing towards the machine's own address finds that same address, which the
  // expected URL below relies on.
  ASSERT_EQ(find_lan_address(*own), own);
  TempFolder folder;
  // Passing 0 lets the system pick the port. This server is started without RunningServer, so the
  // test has to stop it itself at the end.
  auto started = start_remote_server(make_shared_game(), folder.path(), 0, *own);
  ASSERT_TRUE(started.has_value()) << started.error();
  const std::string port = std::to_string(started->port);
  // The order matters as well as the content: the address that other devices can use comes before
  // localhost.
  EXPECT_EQ(started->urls, (std::vector<std::string>{"http://" + *own + ":" + port, "http://localhost:" + port}));
  EXPECT_TRUE(stop_and_wait_patiently(*started));
}

TEST(RemoteServerStart, ProbeTargetsThatGiveNoLanAddress) {
  for (std::string_view target : {"127.0.0.1", "127.3.4.5", "0.0.0.0", "not an address", "::1", ""}) {
    EXPECT_EQ(find_lan_address(target), std::nullopt) << target;
  }
}

TEST(RemoteServerStart, APortInUseAnswersTheSystemsSentence) {
  TempFolder folder;
  RunningServer first(make_shared_game(), folder.path());
  // Asks for the port that the first server already holds. The failure must come back as an error
  // value with the system's own text; 98 is the Linux number for this error, so the sentence is
  // tied to that platform.
  auto second = start_remote_server(make_shared_game(), folder.path(), first.port(), "127.0.0.1");
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "Address already in use (os error 98)");
  // The failed start must not disturb the server that owns the port.
  EXPECT_EQ(fetch(first.port(), make_request(http::verb::get, "/")).result(), http::status::ok);
}

TEST(RemoteServerStop, FreesThePortAndAFreshServerCanTakeIt) {
  TempFolder folder;
  SharedGame game = make_shared_game();
  const HeldPort port;
  // The idle client's deadline is long: only the stop closes it in time.
  auto started = start_remote_server(game, folder.path(), port.number(), "127.0.0.1", patient_limits);
  ASSERT_TRUE(started.has_value()) << started.error();
  // Answered once, so the server holds the connection, idle from then on.
  HttpTestClient idle(port.number());
  Response response;
  ASSERT_FALSE(idle.round_trip(make_request(http::verb::get, "/"), response));
  // Must finish although a client is still connected and has nothing to send; the next line checks
  // that this client was really disconnected.
  EXPECT_TRUE(stop_and_wait_patiently(*started));
  EXPECT_TRUE(idle.closed_by_server());
  // Checked between the two servers: with no listener on the port a connection must fail, so the
  // later success can only come from the new server.
  EXPECT_FALSE(HttpTestClient(port.number()).connected());
  // Takes the same number at once. The stop closed a connection from the server's side, which can
  // leave the port in TCP's TIME_WAIT state, and that must not keep a new server from binding to
  // it.
  RunningServer again(game, folder.path(), {}, port.number());
  EXPECT_EQ(again.port(), port.number());
  EXPECT_EQ(fetch(again.port(), make_request(http::verb::get, "/")).result(), http::status::ok);
}

}  // namespace
}  // namespace veldmark
