#pragma once

// What the system holds in the queues of the server's side of a
// connection, which tells what the server has read and what it has sent
// that its client has not taken.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace veldmark::net_testing {

// What the system holds on the server's side of the connection between
// `server_port` and the client's `client_port`, as /proc/net/tcp shows its
// queues; nothing when the connection is not listed.
struct ServerQueues {
  // Sent by the server, not yet taken by the client.
  std::size_t unsent = 0;
  // Sent by the client, not yet read by the server.
  std::size_t unread = 0;
};

// The queues of every connection of the server at `server_port`, by its
// client's port, as one reading of /proc/net/tcp shows them at one moment.
inline std::map<std::uint16_t, ServerQueues> queues_by_client(std::uint16_t server_port) {
  const auto port_of = [](const std::string& address) {
    return static_cast<std::uint16_t>(std::stoul(address.substr(address.find(':') + 1), nullptr, 16));
  };
  std::map<std::uint16_t, ServerQueues> by_client;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (port_of(local) != server_port) continue;
    const std::size_t colon = queues.find(':');
    by_client[port_of(remote)] = {.unsent = std::stoul(queues.substr(0, colon), nullptr, 16),
                                  .unread = std::stoul(queues.substr(colon + 1), nullptr, 16)};
  }
  return by_client;
}

inline std::optional<ServerQueues> server_queues(std::uint16_t server_port, std::uint16_t client_port) {
  const auto by_client = queues_by_client(server_port);
  const auto found = by_client.find(client_port);
  return found == by_client.end() ? std::nullopt : std::optional(found->second);
}

inline std::optional<std::size_t> server_unsent_bytes(std::uint16_t server_port, std::uint16_t client_port) {
  const auto queues = server_queues(server_port, client_port);
  return queues ? std::optional(queues->unsent) : std::nullopt;
}

// Whether the server has read all that the client at `client_port` sent it.
inline bool read_by_server(std::uint16_t server_port, std::uint16_t client_port) {
  const auto queues = server_queues(server_port, client_port);
  return queues && queues->unread == 0;
}

}  // namespace veldmark::net_testing
