# What a user keeps in the program directory survives `make clean`, a fresh configure and the build's
# refresh of the directory. The real Makefile runs on build trees and a program directory of the
# test's own; the refresh is the configured build's own command (from its build.ninja), run on
# stand-in products, as it is the one build step that writes into the program directory.
include(${CMAKE_CURRENT_LIST_DIR}/install_checks.cmake)

set(game ${WORK}/game)
set(user_files
  script/mine/boss.txt script/mine/boss_save.dat script/examples/boss/boss.txt player/mine/mine.txt
  replay/boss_replay00.dat snapshot/snapshot000a.bmp script_index.dat config.dat)
foreach(f IN LISTS user_files)
  put(${game}/${f} "the user's ${f}")
endforeach()
set(trees build build-test build-fuzz)
foreach(tree IN LISTS trees)
  put(${WORK}/${tree}/product "built")
endforeach()
set(places BUILD=${WORK}/build TEST_BUILD=${WORK}/build-test FUZZ_BUILD=${WORK}/build-fuzz GAME=${game})

run(clean make -C ${SOURCE} clean ${places})
foreach(tree IN LISTS trees)
  expect_missing(${WORK}/${tree})
endforeach()

run(configure make -C ${SOURCE} configure ${places})
file(STRINGS ${WORK}/build/CMakeCache.txt program_dir REGEX "^SORVANE_PROGRAM_DIR:")
if(NOT program_dir STREQUAL "SORVANE_PROGRAM_DIR:PATH=${game}")
  message(FATAL_ERROR "the configured program directory is \"${program_dir}\"")
endif()

# The refresh's own command, without building what it depends on.
execute_process(COMMAND ninja -C ${WORK}/build -t commands sorvane_program_dir
  OUTPUT_VARIABLE commands RESULT_VARIABLE rc)
string(REGEX MATCH "[^\n]*refresh_program_dir\\.cmake[^\n]*" refresh_command "${commands}")
if(NOT rc EQUAL 0 OR NOT refresh_command)
  message(FATAL_ERROR "no refresh of the program directory in the build: ${commands}")
endif()
put(${WORK}/build/game/sorvane "new executable")
put(${WORK}/build/game/sorvan.dat "new pack")
run(refresh sh -c "${refresh_command}")
expect_text(${game}/sorvane "new executable")
expect_text(${game}/sorvan.dat "new pack")

foreach(f IN LISTS user_files)
  expect_text(${game}/${f} "the user's ${f}")
endforeach()
