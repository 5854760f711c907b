# The browser build (emcmake cmake): the same game and tests compiled to WebAssembly. Its libraries come
# from scripts/build-web-deps (KB_WEB_DEPS), never from the host: SDL2, Bullet, SQLite, zlib and GoogleTest
# built for wasm, the header-only libraries in a folder of their own.
set(KB_WEB_DEPS "${PROJECT_BINARY_DIR}/deps/prefix" CACHE PATH "what scripts/build-web-deps built")
if(NOT EXISTS "${KB_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${KB_WEB_DEPS}/lib/libz.a")
  message(FATAL_ERROR "no wasm libraries in ${KB_WEB_DEPS}: run scripts/build-web-deps first (make web does)")
endif()

set(KB_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror
  # libc++ 13 has the coroutines only under std::experimental (web/include/coroutine maps them).
  -Wno-deprecated-experimental-coroutine)
# WebAssembly's own exceptions: the JS-emulated ones route every call that has a destructor to run
# through a JS trampoline, which made the game about 12% slower and its module 0.4 MB larger.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(kb_web_libs INTERFACE)
target_include_directories(kb_web_libs SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/web/include
  ${KB_WEB_DEPS}/include ${KB_WEB_DEPS}/include/bullet ${KB_WEB_DEPS}/include/stb)
target_link_libraries(kb_web_libs INTERFACE ${KB_WEB_DEPS}/lib/libbullet.a ${KB_WEB_DEPS}/lib/libsqlite3.a
  ${KB_WEB_DEPS}/lib/libz.a)

function(kb_target target)
  target_compile_options(${target} PRIVATE ${KB_WARNINGS})
  target_compile_definitions(${target} PRIVATE KB_VERSION="${PROJECT_VERSION}")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC kb_web_libs)
endfunction()

# The engine layer with the browser's backends: fetch for HTTP, the page for links and the game's lock.
file(GLOB_RECURSE KB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER KB_PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/(render|input)/|/src/platform/audio/audio_out.cpp")
list(FILTER KB_PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/net/http_client\\.cpp$")
add_library(kb_platform STATIC ${KB_PLATFORM_SOURCES})
kb_target(kb_platform)
target_compile_definitions(kb_platform PRIVATE KB_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

file(GLOB_RECURSE KB_RENDER_SOURCES CONFIGURE_DEPENDS
  src/platform/render/*.cpp src/platform/audio/audio_out.cpp src/platform/input/*.cpp)
add_library(kb_render STATIC ${KB_RENDER_SOURCES})
kb_target(kb_render)
target_link_libraries(kb_render PUBLIC kb_platform ${KB_WEB_DEPS}/lib/libSDL2.a)
target_link_options(kb_render INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

file(GLOB_RECURSE KB_GAME_SOURCES CONFIGURE_DEPENDS
  src/state/*.cpp src/level/*.cpp src/menus/*.cpp src/rewards/*.cpp
  src/world/*.cpp src/vehicles/*.cpp src/screens/*.cpp src/scenes/*.cpp src/autopilot/*.cpp)
add_library(kb_game STATIC ${KB_GAME_SOURCES})
kb_target(kb_game)
target_link_libraries(kb_game PUBLIC kb_platform)

set(KB_MEMORY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_kb_fetch_done']")

# The page: the game, its assets and font packed beside it, the shell, manifest and service worker.
set(KB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE KB_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
add_executable(kerbside src/app/web_main.cpp src/app/options.cpp)
kb_target(kerbside)
set_target_properties(kerbside PROPERTIES SUFFIX ".js")
target_link_libraries(kerbside PRIVATE kb_game kb_render)
target_compile_definitions(kerbside PRIVATE KB_HAVE_RENDER=1)
target_link_options(kerbside PRIVATE ${KB_MEMORY} -lidbfs.js -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_kb_web_page_hidden','_kb_fetch_done']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${KB_FONT}@${KB_FONT}")
set_property(TARGET kerbside APPEND PROPERTY LINK_DEPENDS ${KB_ASSET_FILES})
# The page's files are copied again whenever one of them or the game changes (make web builds web_page).
file(GLOB KB_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/page/*)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/page.stamp
  COMMAND ${CMAKE_COMMAND} -E copy ${KB_PAGE_FILES} ${PROJECT_BINARY_DIR}
  COMMAND node ${PROJECT_SOURCE_DIR}/web/stamp-worker.mjs ${PROJECT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/page.stamp
  DEPENDS ${KB_PAGE_FILES} ${PROJECT_SOURCE_DIR}/web/stamp-worker.mjs kerbside
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${PROJECT_BINARY_DIR}/page.stamp)

# Tests under node: the test programs that need no window, reading the source tree's files directly.
# Two folders are left out because they need what a page has not: platform/net and rewards run a
# local HTTP server on a thread, platform/store starts and kills game processes; app starts the
# desktop program.
set(KB_WEB_SKIPPED_TESTS platform/net rewards platform/store app)
file(GLOB_RECURSE KB_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
set(KB_TEST_DIRS "")
foreach(src ${KB_TEST_SOURCES})
  get_filename_component(dir ${src} DIRECTORY)
  list(APPEND KB_TEST_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES KB_TEST_DIRS)
file(GLOB KB_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(kb_test_support STATIC ${KB_TEST_SUPPORT})
kb_target(kb_test_support)
target_include_directories(kb_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(kb_test_support PUBLIC kb_game kb_render)
set(KB_WEB_TESTS "")
foreach(dir ${KB_TEST_DIRS})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  if(rel STREQUAL "support" OR rel IN_LIST KB_WEB_SKIPPED_TESTS)
    continue()
  endif()
  string(REPLACE "/" "_" name "test_${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${srcs})
  kb_target(${name})
  set_target_properties(${name} PROPERTIES SUFFIX ".js" EXCLUDE_FROM_ALL ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE kb_test_support ${KB_WEB_DEPS}/lib/libgtest_main.a
    ${KB_WEB_DEPS}/lib/libgmock.a ${KB_WEB_DEPS}/lib/libgtest.a)
  target_compile_definitions(${name} PRIVATE KB_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}"
    KB_KERBSIDE_EXE="")
  target_link_options(${name} PRIVATE ${KB_MEMORY} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  list(APPEND KB_WEB_TESTS ${name})
endforeach()
add_custom_target(web_tests DEPENDS ${KB_WEB_TESTS})

# The seeded autopilot and the level check under node, to hold against the desktop build's output.
file(GLOB KB_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER KB_APP_SOURCES EXCLUDE REGEX "/web_[^/]*\\.cpp$")
add_executable(kerbside_node ${KB_APP_SOURCES})
kb_target(kerbside_node)
set_target_properties(kerbside_node PROPERTIES SUFFIX ".js" EXCLUDE_FROM_ALL ON)
target_link_libraries(kerbside_node PRIVATE kb_game)
# Without a window main()'s display check goes unused.
target_compile_options(kerbside_node PRIVATE -Wno-unused-function)
# FS: web/test/node_runs.mjs points each run's standard output at a file of its own.
target_link_options(kerbside_node PRIVATE ${KB_MEMORY} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
  "-sEXPORTED_RUNTIME_METHODS=['FS']")
