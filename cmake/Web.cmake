# The browser build (emcmake): the libraries the desktop build finds on the system come from
# scripts/build-web-deps.sh (SDL2, SDL2_ttf with FreeType, Bullet) or from emscripten itself
# (OpenAL over Web Audio, WebGL2), under the target names the desktop build uses. Header-only
# libraries (glm, nlohmann/json, CLI11, stb) are Debian's, reached through a folder of links so
# that no other system header comes in.
set(BARNFLING_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web-deps" CACHE PATH
  "Folder that scripts/build-web-deps.sh filled")
set(web_prefix "${BARNFLING_WEB_DEPS}/prefix")
if(NOT EXISTS "${web_prefix}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${web_prefix}: run scripts/build-web-deps.sh ${BARNFLING_WEB_DEPS}")
endif()

set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir CLI glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh --web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${web_headers}")

# The page has one thread: the save writer writes in place (engine/platform/web/SaveWriterInPlace.cpp).
set(BARNFLING_PLATFORM_REPLACES engine/platform/SaveWriter.cpp)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libSDL2.a")
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${web_prefix}/include" "${web_prefix}/include/SDL2")
add_library(web_freetype STATIC IMPORTED)
set_target_properties(web_freetype PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libfreetype.a")
add_library(SDL2_ttf::SDL2_ttf STATIC IMPORTED)
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libSDL2_ttf.a")
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE web_freetype SDL2::SDL2)

set(BULLET_INCLUDE_DIRS "${web_prefix}/include/bullet")
set(BULLET_LIBRARIES "")
foreach(lib BulletDynamics BulletCollision LinearMath)
  add_library(web_${lib} STATIC IMPORTED)
  set_target_properties(web_${lib} PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/lib${lib}.a")
  list(APPEND BULLET_LIBRARIES web_${lib})
endforeach()

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)
add_library(OpenGL::GL INTERFACE IMPORTED)

# AES and Base64 for the save: three files of mbedTLS with a configuration of only what they need.
set(mbedtls "${BARNFLING_WEB_DEPS}/src/mbedtls")
add_library(web_mbedcrypto STATIC "${mbedtls}/library/aes.c" "${mbedtls}/library/base64.c"
  "${mbedtls}/library/constant_time.c" "${mbedtls}/library/platform_util.c")
target_include_directories(web_mbedcrypto SYSTEM PUBLIC "${mbedtls}/include" "${CMAKE_SOURCE_DIR}/web")
target_compile_definitions(web_mbedcrypto PUBLIC MBEDTLS_CONFIG_FILE="mbedtls-config.h")
target_compile_options(web_mbedcrypto PRIVATE -w)
set(ENGINE_CRYPTO_LIBRARY web_mbedcrypto)

# Coroutines' symmetric transfer is a tail call; the per-frame callback loop needs no Asyncify,
# so WebAssembly's tail calls can be used.
add_compile_options(-mtail-call -fexceptions)
# libc++ 13 has coroutines only under std::experimental (engine/core/Coroutine.h), which clang 14
# takes with a deprecation note.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fexceptions)
