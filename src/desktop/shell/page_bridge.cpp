/*
 * Builds the script that gives the page its invoke function, and answers the calls that function
 * posts. The script sends command and arguments as JSON text; here that text is parsed, checked
 * and handed to the handler. The outcome's text travels back, and the script parses it when the
 * status is ok and throws it as it stands otherwise.
 */
#include "desktop/shell/page_bridge.h"

#include <fmt/format.h>

#include "desktop/shell/main_window.h"
#include "json/reader.h"

namespace veldmark {

namespace {

std::string json_string(std::string_view text) {
  // With the replace handler, invalid UTF-8 becomes U+FFFD; the default one would throw. The
  // result includes its quotes, so it fits the script as a literal.
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string bridge_script(const AppConfig& config) {
  // The program answers only calls whose referrer is one of our own pages, so
  // the call names it whatever the page's own referrer policy says.
  return fmt::format(R"((() => {{
  const send = window.fetch.bind(window);
  const invoke = (command, args) =>
    send({0}, {{
      method: 'POST',
      body: JSON.stringify({{ command: String(command), args: args === undefined ? {{}} : args }}),
      referrerPolicy: 'same-origin',
    }}).then((response) => response.text().then((text) => {{
      if (response.ok) return JSON.parse(text);
      throw text;
    }}));
  Object.defineProperty(window, {1}, {{ value: Object.freeze({{ invoke }}) }});
}})();)",
                     json_string(own_uri(config, bridge_path)), json_string(config.bridge_property));
}

CommandOutcome answer_bridge_call(const PageCommandHandler& handler, std::string_view body) {
  auto parsed = json::parse(body);
  if (!parsed || !parsed->is_object() || !parsed->contains("command") || !(*parsed)["command"].is_string()) {
    return std::unexpected("unreadable bridge message");
  }
  // This reference points into `parsed`, which must therefore stay alive and unchanged until the
  // handler returns.
  const std::string& command = (*parsed)["command"].get_ref<const std::string&>();
  static const Json no_args = Json::object();
  const auto found = parsed->find("args");
  auto outcome = handler(command, found == parsed->end() ? no_args : *found);
  if (!outcome) return std::unexpected(fmt::format("Command {} not found", command));
  return std::move(*outcome);
}

}  // namespace veldmark
