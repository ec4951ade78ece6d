# Checks, from the build's own command list (everything a clean build folder would run), that laying
# out the distribution writes the language library into the distribution and never beside the
# development build's programs, while the target lexikit does put it there.
# Usage: cmake -DNINJA=<ninja> -DBUILD=<build dir> -DPROGRAM=<program dir> -DDIST=<dist dir> -P check_dist_layout.cmake
function(commands_of target out)
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands ${target}
    OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ninja -t commands ${target} failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A command that writes the library into the program folder names it there, by its absolute path or
# by its path from the build folder.
function(writes_program_copy text out)
  file(RELATIVE_PATH relative ${BUILD} ${PROGRAM}/liblexikit.so)
  string(FIND "${text}" "${PROGRAM}/liblexikit.so" absolute)
  string(REGEX MATCH "(^|[ =\n])${relative}([ \n]|$)" byRelative "${text}")
  if(absolute GREATER -1 OR byRelative)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

commands_of(lintora_dist_setup dist)
writes_program_copy("${dist}" distWrites)
if(distWrites)
  message(FATAL_ERROR "lintora_dist_setup puts liblexikit.so into ${PROGRAM}")
endif()
string(FIND "${dist}" "${DIST}/program/liblexikit.so" inDist)
if(inDist EQUAL -1)
  message(FATAL_ERROR "lintora_dist_setup does not lay out ${DIST}/program/liblexikit.so")
endif()

commands_of(lexikit own)
writes_program_copy("${own}" ownWrites)
if(NOT ownWrites)
  message(FATAL_ERROR "the target lexikit does not put liblexikit.so into ${PROGRAM}")
endif()
message(STATUS "the language library goes to ${DIST}/program, and to ${PROGRAM} only through lexikit")
