# cmake -DSOURCE_DIR=<repository>/src -P cmake/CheckLayers.cmake
#   Fails, naming file, line and include, when a file under src/ includes a
#   header of a layer it may not use. Arrows point down only:
#     platform (rtl; db, web, print over rtl) -> session, reports -> order
#     -> screens -> app
#   A layer includes its own headers and those of the layers below it;
#   session and reports do not include each other, nor do db, web and print.
#   Registered with ctest as the test "layers" (label unit).

cmake_minimum_required(VERSION 3.25)

set(platform platform/rtl platform/db platform/web platform/print)
set(may_include_platform/rtl platform/rtl)
set(may_include_platform/db platform/db platform/rtl)
set(may_include_platform/web platform/web platform/rtl)
set(may_include_platform/print platform/print platform/rtl)
set(may_include_session session ${platform})
set(may_include_reports reports ${platform})
set(may_include_order order session reports ${platform})
set(may_include_screens screens order session reports ${platform})
set(may_include_app app screens order session reports ${platform})

# The layer a path below src/ (a file, or an include's text) belongs to.
function(layer_of path out)
  if(path MATCHES "^platform/([a-z]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^(session|reports|order|screens|app)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR (the src/ folder) is not set")
endif()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(violations "")
set(checked 0)
foreach(file ${files})
  layer_of(${file} layer)
  if(NOT layer)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    layer_of(${included} target)
    if(target AND NOT target IN_LIST may_include_${layer})
      string(APPEND violations "  src/${file} (${layer}) includes \"${included}\" (${target})\n")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source file of a layer found under ${SOURCE_DIR}")
endif()
if(violations)
  message(FATAL_ERROR "Includes against the layers (arrows point down only):\n${violations}")
endif()
message(STATUS "${checked} files, every include within its layer or below")
