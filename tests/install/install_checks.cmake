# Shared by the build-step tests: each runs by cmake -P with -DSOURCE=<source tree> -DWORK=<a folder
# of its own>, and fails with the first check that does not hold.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(put path text)
  file(WRITE ${path} "${text}")
endfunction()

function(expect_text path text)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing (expected \"${text}\")")
  endif()
  file(READ ${path} present)
  if(NOT present STREQUAL text)
    message(FATAL_ERROR "${path} holds \"${present}\", expected \"${text}\"")
  endif()
endfunction()

function(expect_missing path)
  if(EXISTS ${path})
    message(FATAL_ERROR "${path} should not exist")
  endif()
endfunction()

# Runs a command, which must succeed; its output goes to <WORK>/<name>.log.
function(run name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/${name}.log ERROR_FILE ${WORK}/${name}.err)
  if(NOT rc EQUAL 0)
    file(READ ${WORK}/${name}.err err)
    message(FATAL_ERROR "${name} failed (${rc}): ${ARGN}\n${err}")
  endif()
endfunction()

# The build's refresh of a program directory, from the given products and examples.
function(refresh name executable pack examples program)
  run(${name} ${CMAKE_COMMAND} -DEXECUTABLE=${executable} -DPACK=${pack} -DEXAMPLES=${examples}
      -DPROGRAM_DIR=${program} -P ${SOURCE}/cmake/refresh_program_dir.cmake)
endfunction()
