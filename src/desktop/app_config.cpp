/*
 * Fills the desktop configuration from values fixed at build time, the window icons and the
 * caller's interface files.
 */
#include "desktop/app_config.h"

namespace veldmark {

AppConfig build_app_context(std::span<const InterfaceFile> interface_files) {
  AppConfig config;
  config.bridge_property = VELDMARK_BRIDGE_PROPERTY;
  config.background = "#" VELDMARK_PAGE_BACKGROUND_HEX;
  config.text_colour = "#" VELDMARK_PAGE_TEXT_HEX;
#ifdef VELDMARK_DEV_SERVER
  config.dev_server = VELDMARK_DEV_SERVER;
#endif
  // Only a span is kept, so the files must outlive the configuration.
  config.interface_files = interface_files;
  config.icons = window_icons();
  return config;
}

}  // namespace veldmark
