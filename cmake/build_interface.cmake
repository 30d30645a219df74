# Runs at build time (cmake -P): installs the interface's packages when the
# lock file changed, builds the interface when its sources changed, and
# regenerates the source that embeds app/dist.
#
# Inputs: APP_DIR, NPM, EMBED (the generator program), OUTPUT (the generated .cpp).

if(NOT EXISTS "${APP_DIR}/package.json")
  message(FATAL_ERROR "${APP_DIR}/package.json is missing, so the interface cannot be built.")
endif()

# Every build tree of this checkout shares app/, so one of them at a time
# installs, builds and reads it.
string(MD5 checkout_key "${APP_DIR}")
set(lock_dir "$ENV{TMPDIR}")
if(lock_dir STREQUAL "")
  set(lock_dir "/tmp")
endif()
file(LOCK "${lock_dir}/veldmark-interface-${checkout_key}.lock" GUARD PROCESS TIMEOUT 1200)

if(NOT EXISTS "${APP_DIR}/node_modules" OR "${APP_DIR}/package-lock.json" IS_NEWER_THAN "${APP_DIR}/node_modules")
  execute_process(COMMAND "${NPM}" ci --no-audit --no-fund WORKING_DIRECTORY "${APP_DIR}" COMMAND_ERROR_IS_FATAL ANY)
endif()

set(built "${APP_DIR}/dist/index.html")
set(stale FALSE)
if(NOT EXISTS "${built}")
  set(stale TRUE)
else()
  file(GLOB_RECURSE inputs "${APP_DIR}/src/*")
  file(GLOB configs "${APP_DIR}/vite.config.*")
  list(APPEND inputs ${configs} "${APP_DIR}/index.html" "${APP_DIR}/package.json" "${APP_DIR}/package-lock.json")
  foreach(input IN LISTS inputs)
    if(EXISTS "${input}" AND "${input}" IS_NEWER_THAN "${built}")
      set(stale TRUE)
      break()
    endif()
  endforeach()
endif()
if(stale)
  execute_process(COMMAND "${NPM}" run build WORKING_DIRECTORY "${APP_DIR}" COMMAND_ERROR_IS_FATAL ANY)
endif()

execute_process(COMMAND "${EMBED}" "${APP_DIR}/dist" "${OUTPUT}" interface_files COMMAND_ERROR_IS_FATAL ANY)
