// A browser's round of reads and advances.
#include "playing_browser.h"

#include <iterator>
#include <string>
#include <string_view>

#include "http_test_client.h"
#include "remote_load.h"

namespace veldmark::net_testing {
namespace {

// The reads a browser makes between its actions.
constexpr std::string_view reads[] = {"get_state", "contracts", "scouting", "transfer_market", "country_templates"};

}  // namespace

ClientTally play_as_browser(std::uint16_t port, int client, int calls, int advance_every, OpenEndedPlay* open_ended) {
  ClientTally tally;
  BrowserClient browser(port);
  for (int call = 0; call < calls; ++call) {
    // The flag is looked at only between requests, so one already under way is finished and
    // counted first.
    if (open_ended != nullptr && open_ended->give_up.load()) break;
    // Adding the client number staggers the advances: with advance_every 4, client 0 advances on
    // calls 0, 4 and 8, client 1 on calls 3, 7 and 11. Zero would divide by zero.
    const bool advance = (call + client) % advance_every == 0;
    const std::string body =
        advance ? rpc_body("advance_day", R"({"mode":"play"})") : rpc_body(reads[(call + client) % std::size(reads)]);
    Response response;
    // A failed request is not retried and still uses up one of the calls.
    if (browser.round_trip(rpc_request(body), response) || !is_ok_reply(response)) {
      ++tally.failures;
      continue;
    }
    ++tally.ok_replies;
    if (open_ended != nullptr) ++open_ended->ok_replies;
    // An advance counts here as well as in ok_replies.
    if (advance) ++tally.advances;
  }
  return tally;
}

}  // namespace veldmark::net_testing
