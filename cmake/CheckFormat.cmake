# cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P cmake/CheckFormat.cmake
#   Fails, naming each file and what clang-format would change in it, when
#   a C++ source of src/, tests/ or bench/ does not follow .clang-format.
#   Registered with ctest as the test "format" (label unit).

cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
list(FILTER sources EXCLUDE REGEX "/node_modules/")

execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result
  ERROR_VARIABLE differences)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Not formatted as .clang-format says (run clang-format -i on these files):\n${differences}")
endif()
