/*
 * Takes the program from start to exit: configuration, GTK, application state, window, main loop,
 * and stopping the host. The order matters, since the window needs GTK and the configuration, and
 * its handler needs the state. Both objects live in run_app's frame, so they last as long as the
 * loop that uses them.
 */
#include "desktop/shell/run_app.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "desktop/host_commands.h"
#include "desktop/shell/main_window.h"

namespace veldmark {

namespace {

constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

[[noreturn]] void fatal(const std::string& report) {
  std::fprintf(stderr, "%s\n", report.c_str());
  std::exit(101);
}

// The pthread calls return their error code and do not set errno, so the code is passed in.
std::string os_error(int code) { return fmt::format("{} (os error {})", std::strerror(code), code); }

struct ContextJob {
  std::optional<AppConfig> config;
  std::string failure;
};

// An exception leaving a thread's start function would terminate the process, so its text is kept
// in the job for the waiting thread to report.
void* create_context(void* data) {
  auto& job = *static_cast<ContextJob*>(data);
  try {
    job.config = build_app_context(interface_files());
  } catch (const std::exception& failure) {
    job.failure = failure.what();
  }
  return nullptr;
}

// The configuration is built on a thread of its own with an 8 MiB stack,
// which the main thread waits for at once.
AppConfig build_config_on_own_thread() {
  ContextJob job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_stack_bytes);
  pthread_t thread;
  // The thread writes into `job` on this stack frame, which stays valid because the join below
  // comes before any normal return.
  const int created = pthread_create(&thread, &attributes, create_context, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) fatal("unable to create thread with 8MiB stack: " + os_error(created));
  // Linux limits a thread name to 15 characters; this one has 11.
  pthread_setname_np(thread, "app-context");
  if (const int joined = pthread_join(thread, nullptr); joined != 0) {
    fatal("failed to wait for the application context thread: " + os_error(joined));
  }
  if (!job.config) fatal("creating the generated application context failed: " + job.failure);
  return std::move(*job.config);
}

}  // namespace

int run_app() {
  const AppConfig config = build_config_on_own_thread();
  // Unlike gtk_init, this returns false when no display opens, which leaves room for a report
  // naming DISPLAY.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    fatal(
        fmt::format("error while running Veldmark: cannot open display {}", display ? display : "(DISPLAY is unset)"));
  }
  AppState app = setup_app_state(resolve_data_dir(config.identifier));
  const MainWindow main = open_main_window(
      config, [&app](std::string_view name, const Json& args) { return invoke_handler(app, name, args); });
  g_signal_connect(main.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_main();
  stop_host_before_exit(app);
  return 0;
}

}  // namespace veldmark
