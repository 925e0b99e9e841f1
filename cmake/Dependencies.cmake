# The Debian libraries the platform layer is built on (installed by tools/deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
# 2.24 is the first with SDL_ResetHint, which the audio start-up uses.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2>=2.24.0)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# ALSA, which SDL plays through, only for its error handler.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
# Dear ImGui with its SDL2 and OpenGL3 backends compiled in. Its pkg-config file asks for -lstb, whose
# shared library exports the whole of stb_image, which the image decoder defines itself; the static
# archive gives only the members ImGui needs (rect packing and TrueType).
pkg_check_modules(IMGUI REQUIRED imgui)
find_library(IMGUI_ARCHIVE NAMES libimgui.a imgui HINTS ${IMGUI_LIBRARY_DIRS} REQUIRED)
find_library(STB_ARCHIVE libstb.a HINTS ${IMGUI_LIBRARY_DIRS} REQUIRED)
add_library(sorvane_imgui INTERFACE)
target_include_directories(sorvane_imgui INTERFACE ${IMGUI_INCLUDE_DIRS})
target_link_libraries(sorvane_imgui INTERFACE ${IMGUI_ARCHIVE} ${STB_ARCHIVE} PkgConfig::SDL2 ${CMAKE_DL_LIBS} m)
