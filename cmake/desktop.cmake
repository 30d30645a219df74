# The desktop program. veldmark_desktop holds what needs no window (the
# configuration, the application state, the dispatcher and its commands,
# hosting included), veldmark_window the GTK and WebKitGTK shell around it,
# and veldmark is the program itself.

pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 epoxy)

set(desktop_dir ${PROJECT_SOURCE_DIR}/src/desktop)

# The window icons are embedded like the interface files.
file(GLOB window_icon_files CONFIGURE_DEPENDS ${desktop_dir}/icons/*.png)
set(window_icons_source ${PROJECT_BINARY_DIR}/generated/window_icons_data.cpp)
add_custom_command(
  OUTPUT ${window_icons_source}
  COMMAND embed_files ${desktop_dir}/icons ${window_icons_source} window_icons
  DEPENDS embed_files ${window_icon_files}
  COMMENT "Embedding the window icons"
  VERBATIM)

file(GLOB desktop_sources CONFIGURE_DEPENDS ${desktop_dir}/*.cpp)
list(REMOVE_ITEM desktop_sources ${desktop_dir}/main.cpp)
add_library(veldmark_desktop STATIC ${desktop_sources} ${window_icons_source})
target_include_directories(veldmark_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veldmark_desktop PUBLIC veldmark_shell veldmark_net)
# The window is painted in the page's own background colour until the page has drawn, and the
# window's own notice writes in the page's text colour, so both are read from the page's theme.
set(theme_css ${PROJECT_SOURCE_DIR}/app/src/styles/theme.css)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${theme_css})
function(read_theme_colour name result)
  file(STRINGS ${theme_css} colour REGEX "^ *--${name}: *#[0-9a-fA-F]+")
  # Only its hex digits travel, since a compiler definition cannot hold a '#'.
  string(REGEX REPLACE "^ *--${name}: *#([0-9a-fA-F]+).*" "\\1" colour "${colour}")
  if(NOT colour MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${theme_css} names no --${name} colour")
  endif()
  set(${result} ${colour} PARENT_SCOPE)
endfunction()
read_theme_colour(bg page_background)
read_theme_colour(text page_text)
target_compile_definitions(veldmark_desktop PRIVATE VELDMARK_BRIDGE_PROPERTY="${VELDMARK_BRIDGE_PROPERTY}"
  VELDMARK_PAGE_BACKGROUND_HEX="${page_background}" VELDMARK_PAGE_TEXT_HEX="${page_text}")

file(GLOB_RECURSE window_sources CONFIGURE_DEPENDS ${desktop_dir}/shell/*.cpp)
add_library(veldmark_window STATIC ${window_sources})
target_link_libraries(veldmark_window PUBLIC veldmark_desktop PkgConfig::WEBKIT)

add_executable(veldmark ${desktop_dir}/main.cpp)
target_link_libraries(veldmark PRIVATE veldmark_window)

# The window tests need a display; under xvfb-run they get one of their own. It must not reset
# when its last client leaves: the exit runs start windows while the last ones still close, and a
# reset drops the connections that arrive meanwhile ("cannot open display").
find_program(XVFB_RUN xvfb-run)
file(GLOB window_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/window/*.cpp)
add_executable(test_window ${window_test_sources})
target_include_directories(test_window PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(test_window PRIVATE veldmark_window GTest::gtest GTest::gtest_main)
# The exit runs close the real program's window while it is busy.
add_executable(window_closing ${PROJECT_SOURCE_DIR}/tests/window/closing/window_closing.cpp)
target_link_libraries(window_closing PRIVATE veldmark_window)
add_dependencies(test_window window_closing)
target_compile_definitions(test_window PRIVATE VELDMARK_WINDOW_CLOSING="$<TARGET_FILE:window_closing>")
# The hosting run plays the window's game from Chromium through the interface's Playwright script.
find_program(NODE node REQUIRED)
target_compile_definitions(test_window PRIVATE VELDMARK_NODE="${NODE}"
  VELDMARK_HOSTED_BROWSER="${PROJECT_SOURCE_DIR}/app/tests/e2e/hosted-browser.mjs")
if(XVFB_RUN)
  add_test(NAME window COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset" $<TARGET_FILE:test_window>
           --gtest_brief=1)
else()
  add_test(NAME window COMMAND test_window --gtest_brief=1)
endif()
if(VELDMARK_SANITIZE)
  set_tests_properties(window PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/window/leak_suppressions.txt:fast_unwind_on_malloc=0")
endif()

include(cmake/desktop_install.cmake)

# Development builds only: the page comes from Vite's dev server (npm run dev in app/) at this
# origin, for instance http://localhost:5173, in place of the embedded files. Empty for a release.
set(VELDMARK_DEV_SERVER "" CACHE STRING "Origin of the Vite dev server a development build loads the page from")
if(VELDMARK_DEV_SERVER)
  string(REGEX REPLACE "/+$" "" dev_server "${VELDMARK_DEV_SERVER}")
  target_compile_definitions(veldmark_desktop PRIVATE VELDMARK_DEV_SERVER="${dev_server}")
endif()
