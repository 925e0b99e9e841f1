# The user's program directory: the build keeps the game's own files there up to date and installs
# the examples into it, but the directory itself belongs to the user and no clean removes it. The
# build tree's game/ stays the build's own (tests and tools read sorvan.dat there).
set(SORVANE_PROGRAM_DIR "" CACHE PATH "Program directory the build refreshes with the game and the examples (empty: none)")
if(SORVANE_PROGRAM_DIR AND TARGET sorvane)
  add_custom_target(sorvane_program_dir ALL
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:sorvane> -DPACK=${SORVANE_GAME_DIR}/sorvan.dat
      -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples -DPROGRAM_DIR=${SORVANE_PROGRAM_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/refresh_program_dir.cmake
    COMMENT "Refreshing the program directory ${SORVANE_PROGRAM_DIR}"
    VERBATIM)
  add_dependencies(sorvane_program_dir sorvane sorvane_pack_archive)
endif()
