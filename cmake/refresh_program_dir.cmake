# Run by the build (cmake -P) after the game is linked and packed: brings the program directory up to
# date with the executable, sorvan.dat and the examples. It writes nothing else there, so whatever the
# user keeps in it (scripts, players, replays, snapshots, saves, script_index.dat, config.dat) stays.
#   -DEXECUTABLE=<built sorvane> -DPACK=<built sorvan.dat> -DEXAMPLES=<examples dir> -DPROGRAM_DIR=<dir>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/install_examples.cmake)

foreach(var EXECUTABLE PACK EXAMPLES PROGRAM_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "refresh_program_dir: ${var} not given")
  endif()
endforeach()

# A copy beside the old file, then a rename: a game still running from the old executable keeps it.
function(refresh_file source target)
  if(EXISTS ${target})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${source} ${target} RESULT_VARIABLE differs)
    if(differs EQUAL 0)
      return()
    endif()
  endif()
  file(COPY_FILE ${source} ${target}.new)
  file(RENAME ${target}.new ${target})
endfunction()

file(MAKE_DIRECTORY ${PROGRAM_DIR} ${PROGRAM_DIR}/script ${PROGRAM_DIR}/player)
get_filename_component(executable_name ${EXECUTABLE} NAME)
refresh_file(${EXECUTABLE} ${PROGRAM_DIR}/${executable_name})
refresh_file(${PACK} ${PROGRAM_DIR}/sorvan.dat)
sorvane_install_examples(${EXAMPLES} ${PROGRAM_DIR})
