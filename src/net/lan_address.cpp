/*
 * Learns this machine's own IPv4 address by connecting a UDP socket and reading back its local
 * end.
 */
#include "net/lan_address.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

namespace veldmark {

namespace asio = boost::asio;
using asio::ip::udp;

std::optional<std::string> find_lan_address(std::string_view probe_target) try {
  boost::system::error_code error;
  const auto target = asio::ip::make_address_v4(probe_target, error);
  if (error) return std::nullopt;
  asio::io_context io;
  udp::socket socket(io);
  socket.open(udp::v4(), error);
  // One `error` runs through the steps, so each is tried only if those before it succeeded.
  if (!error) socket.bind(udp::endpoint(asio::ip::address_v4::any(), 0), error);
  // Connecting makes the system fill in the source address that `any` left open; nothing needs to
  // listen on the port.
  if (!error) socket.connect(udp::endpoint(target, 80), error);
  if (error) return std::nullopt;
  const udp::endpoint local = socket.local_endpoint(error);
  if (error || !local.address().is_v4()) return std::nullopt;
  const auto address = local.address().to_v4();
  if (address.is_unspecified() || address.is_loopback()) return std::nullopt;
  return address.to_string();
} catch (const boost::system::system_error&) {
  // No descriptor was left for the probe's event loop, say.
  return std::nullopt;
}

}  // namespace veldmark
