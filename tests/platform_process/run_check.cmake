# Runs the check on one case's object: the clean case passes and leaves its stamp; any other fails, leaves no
# stamp, and its message matches EXPECT.
cmake_minimum_required(VERSION 3.25)
file(REMOVE ${STAMP})
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -DNM=${NM} -DOBJECTS=${OBJECTS} -DSTAMP=${STAMP}
                        -P ${source_dir}/platform/process_child_check.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(CASE STREQUAL "clean")
  if(NOT result EQUAL 0 OR NOT EXISTS ${STAMP})
    message(FATAL_ERROR "a clean object was refused (${result}):\n${out}${err}")
  endif()
else()
  if(result EQUAL 0 OR EXISTS ${STAMP})
    message(FATAL_ERROR "${CASE} was let through")
  endif()
  string(REPLACE "\n" " " text "${err}")
  string(REGEX REPLACE " +" " " text "${text}")
  if(NOT text MATCHES "${EXPECT}")
    message(FATAL_ERROR "${CASE} was refused without naming its fault (${EXPECT}):\n${err}")
  endif()
endif()
