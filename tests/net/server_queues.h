#pragma once

// What the system holds in the queues of the server's side of a
// connection, which tells what the server has read and what it has sent
// that its client has not taken.

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace veldmark::net_testing {

// What the system holds on one side of a connection, as /proc/net/tcp shows
// its queues. A side is told by its own port and the other side's address
// and port: clients bound to different loopback addresses may be given the
// same port.
struct ServerQueues {
  // Sent by this side, not yet taken by the other.
  std::size_t unsent = 0;
  // Sent by the other side, not yet read by this one.
  std::size_t unread = 0;
};

// The queues of every connection whose side at `local_port` is listed, by
// the other side's endpoint, as one reading of /proc/net/tcp shows them at
// one moment.
inline std::map<boost::asio::ip::tcp::endpoint, ServerQueues> queues_by_client(std::uint16_t local_port) {
  const auto endpoint_of = [](const std::string& listed) {
    const std::size_t colon = listed.find(':');
    // The address as the system holds it, in network order, printed as a number.
    const auto address = static_cast<std::uint32_t>(std::stoul(listed.substr(0, colon), nullptr, 16));
    const auto port = static_cast<std::uint16_t>(std::stoul(listed.substr(colon + 1), nullptr, 16));
    return boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4(ntohl(address)), port);
  };
  std::map<boost::asio::ip::tcp::endpoint, ServerQueues> by_client;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (endpoint_of(local).port() != local_port) continue;
    const std::size_t colon = queues.find(':');
    by_client[endpoint_of(remote)] = {.unsent = std::stoul(queues.substr(0, colon), nullptr, 16),
                                      .unread = std::stoul(queues.substr(colon + 1), nullptr, 16)};
  }
  return by_client;
}

inline std::optional<ServerQueues> server_queues(std::uint16_t local_port,
                                                 const boost::asio::ip::tcp::endpoint& client) {
  const auto by_client = queues_by_client(local_port);
  const auto found = by_client.find(client);
  return found == by_client.end() ? std::nullopt : std::optional(found->second);
}

inline std::optional<std::size_t> server_unsent_bytes(std::uint16_t server_port,
                                                      const boost::asio::ip::tcp::endpoint& client) {
  const auto queues = server_queues(server_port, client);
  return queues ? std::optional(queues->unsent) : std::nullopt;
}

// Whether the server has read all that the client at `client` sent it.
inline bool read_by_server(std::uint16_t server_port, const boost::asio::ip::tcp::endpoint& client) {
  const auto queues = server_queues(server_port, client);
  return queues && queues->unread == 0;
}

}  // namespace veldmark::net_testing
