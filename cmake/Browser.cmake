# The browser build (emscripten): the libraries come from scripts/build-web-deps, built from
# Debian's sources into build/web-deps/prefix; OpenAL and the page's APIs are emscripten's own.
set(ROLLHOP_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "scripts/build-web-deps' install folder")
if(NOT EXISTS "${ROLLHOP_WEB_DEPS}/lib/cmake/SDL2")
  message(FATAL_ERROR "no browser libraries in ${ROLLHOP_WEB_DEPS}: run scripts/build-web-deps (make web does)")
endif()
# Named outright: emscripten's own sysroot has an SDL2 config of its ports, which would win.
set(SDL2_DIR "${ROLLHOP_WEB_DEPS}/lib/cmake/SDL2")
set(SDL2_ttf_DIR "${ROLLHOP_WEB_DEPS}/lib/cmake/SDL2_ttf")
set(box2d_DIR "${ROLLHOP_WEB_DEPS}/lib/cmake/box2d")
set(fmt_DIR "${ROLLHOP_WEB_DEPS}/lib/cmake/fmt")
set(freetype_DIR "${ROLLHOP_WEB_DEPS}/lib/cmake/freetype")
set(nlohmann_json_DIR "${ROLLHOP_WEB_DEPS}/share/cmake/nlohmann_json")
list(APPEND CMAKE_FIND_ROOT_PATH "${ROLLHOP_WEB_DEPS}")

find_package(fmt REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(box2d 2.4 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
if(NOT TARGET SDL2_ttf::SDL2_ttf AND TARGET SDL2_ttf::SDL2_ttf-static)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

# What the desktop takes from libraries the browser has built in, or has no need of.
add_library(rollhop_browser_openal INTERFACE)
target_link_options(rollhop_browser_openal INTERFACE -lopenal)
add_library(OpenAL::OpenAL ALIAS rollhop_browser_openal)
add_library(rollhop_browser_none INTERFACE)
add_library(CURL::libcurl ALIAS rollhop_browser_none)
add_library(Threads::Threads ALIAS rollhop_browser_none)
set(ROLLHOP_SQLITE "")
set(ROLLHOP_BENCH OFF)

# Release (-O3), not MinSizeRel: at -Os clang 14 builds a game whose headless runs all play the
# first level (the browser test that compares every level with the desktop's finds it), though
# -Os would send 0.12 MB less.
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  message(WARNING "the browser build is known to go wrong at -Os: use Release")
endif()

# C++ exceptions, and WebAssembly tail calls for the coroutines' symmetric transfer (a long
# chain of synchronous awaits would otherwise grow the stack). libc++ 13 still calls the
# coroutine types experimental.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
