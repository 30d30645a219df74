# The interface in app/ is built by npm and its output app/dist is embedded,
# Brotli-compressed, into veldmark_shell through a generated source.

find_program(NPM npm REQUIRED)

add_executable(embed_files ${PROJECT_SOURCE_DIR}/tools/embed_files.cpp)
target_link_libraries(embed_files PRIVATE PkgConfig::BROTLI)

set(interface_files_source ${PROJECT_BINARY_DIR}/generated/interface_files_data.cpp)
add_custom_target(interface_build
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${PROJECT_SOURCE_DIR}/app -DNPM=${NPM} -DEMBED=$<TARGET_FILE:embed_files>
          -DOUTPUT=${interface_files_source} -P ${PROJECT_SOURCE_DIR}/cmake/build_interface.cmake
  BYPRODUCTS ${interface_files_source}
  DEPENDS embed_files
  COMMENT "Building the interface and embedding app/dist"
  VERBATIM)
target_sources(veldmark_shell PRIVATE ${interface_files_source})
add_dependencies(veldmark_shell interface_build)

# The page and the shell name the bridge object by one constant, kept in the page's sources.
set(bridge_json ${PROJECT_SOURCE_DIR}/app/src/client/bridge.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${bridge_json})
file(READ ${bridge_json} bridge_text)
string(JSON VELDMARK_BRIDGE_PROPERTY GET "${bridge_text}" property)
