# Run by ctest (cmake -P): installs the build into a fresh prefix and checks
# that a desktop finds the program, its entry and its icons there.
#
# Inputs: BUILD_DIR, PREFIX, APP_ID, VALIDATE (desktop-file-validate).

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)

if(NOT EXISTS "${PREFIX}/bin/veldmark" OR IS_DIRECTORY "${PREFIX}/bin/veldmark")
  message(FATAL_ERROR "the program is not installed as bin/veldmark")
endif()

set(entry "${PREFIX}/share/applications/${APP_ID}.desktop")
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE invalid)
if(invalid)
  message(FATAL_ERROR "desktop-file-validate refused ${entry}")
endif()
file(READ "${entry}" text)
foreach(line IN ITEMS "Name=Veldmark" "Icon=${APP_ID}" "StartupWMClass=${APP_ID}" "Exec=veldmark")
  string(FIND "${text}" "\n${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${entry} lacks the line ${line}")
  endif()
endforeach()
if(NOT text MATCHES "\nCategories=([^;\n]*;)*Game;")
  message(FATAL_ERROR "${entry} is not in the Game category")
endif()

# Each icon sits in the folder of its own pixel size, read from the PNG header.
foreach(size IN ITEMS 32 128 256)
  set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "no icon at ${icon}")
  endif()
  file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is ${width}x${height}, not ${size}x${size}")
  endif()
endforeach()
