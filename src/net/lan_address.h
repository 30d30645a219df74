#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldmark {

// The local IPv4 address that the system would use to reach `probe_target`,
// in dotted decimal, found by connecting a UDP socket (which sends nothing).
// Nothing when there is no route, the target is not an IPv4 address, the
// address is unspecified or a loopback address, or the probe cannot be made.
std::optional<std::string> find_lan_address(std::string_view probe_target);

}  // namespace veldmark
