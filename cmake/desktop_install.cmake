# What `cmake --install` puts in place: the program, its desktop entry and its
# icons in the hicolor theme, all named by the application identifier, which
# is also the window's class.

set(app_id com.tarnwick.veldmark)
set(desktop_entry ${desktop_dir}/${app_id}.desktop)

install(TARGETS veldmark RUNTIME DESTINATION bin)
install(FILES ${desktop_entry} DESTINATION share/applications)
# The bundle's icon files by the hicolor folder of their pixel size.
foreach(icon IN ITEMS "32x32.png=32x32" "128x128.png=128x128" "128x128@2x.png=256x256")
  string(REPLACE "=" ";" icon ${icon})
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${desktop_dir}/icons/${file} DESTINATION share/icons/hicolor/${size}/apps RENAME ${app_id}.png)
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
add_test(NAME install
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/install-check
          -DAPP_ID=${app_id} -DVALIDATE=${DESKTOP_FILE_VALIDATE} -P ${PROJECT_SOURCE_DIR}/cmake/check_install.cmake)
# The window test reads the entry's window class.
target_compile_definitions(test_window PRIVATE VELDMARK_DESKTOP_ENTRY="${desktop_entry}")
