#pragma once

// What the desktop program is built with: its identity, its one window, the
// embedded interface files and icons, and the bridge the page calls through.
// Every value is fixed when the program is built; nothing is read at run time.
// Windows-only resources (the .ico file, the version resource and the
// common-controls manifest) and the shell-command permission list have no
// meaning here and are left out.

#include <span>
#include <string_view>

#include "shell/interface_files.h"

namespace veldmark {

struct SemanticVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

struct WindowConfig {
  std::string_view label = "main";
  std::string_view start_page = "index.html";
  std::string_view title = "Veldmark";
  int width = 1400;
  int height = 900;
  int min_width = 1000;
  int min_height = 680;
  bool centred = true;
};

struct AppConfig {
  std::string_view product_name = "Veldmark";
  std::string_view version = "0.1.12";
  SemanticVersion semantic_version{0, 1, 12};
  // The last component of the per-user data folder.
  std::string_view identifier = "com.tarnwick.veldmark";
  std::string_view description = "Found a football club and build it up, season by season.";
  WindowConfig window{};
  // The page's background colour, which the window shows until the page has drawn.
  std::string_view background{};
  // The page's text colour, in which the window writes a notice of its own.
  std::string_view text_colour{};
  // The page is served from this scheme only; every other origin is refused.
  std::string_view scheme = "veldmark";
  std::string_view host = "app";
  // A development build loads the page from this server (Vite's, an origin
  // such as "http://localhost:5173") in place of the embedded files, and lets
  // its pages use the bridge. Empty in a release build.
  std::string_view dev_server{};
  // The page's name for the command bridge object.
  std::string_view bridge_property{};
  std::span<const InterfaceFile> interface_files{};
  // PNG window icons of several sizes.
  std::span<const InterfaceFile> icons{};
};

// The complete configuration; called once per run, on its own thread.
AppConfig build_app_context(std::span<const InterfaceFile> interface_files);

// The embedded window icons, in name order.
std::span<const InterfaceFile> window_icons();

}  // namespace veldmark
