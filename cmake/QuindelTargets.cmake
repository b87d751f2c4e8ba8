# quindel_library(NAME SOURCES... [LINK libs...])
#   A static library of one layer, with src/ on its include path, added to
#   quindel_all so that tests and benchmarks see it.
function(quindel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
  target_link_libraries(quindel_all INTERFACE ${name})
endfunction()

# quindel_tests(DIR LABEL)
#   One GoogleTest executable per *_test.cpp file in DIR, each registered
#   with ctest under LABEL.
function(quindel_tests dir label)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE quindel_all quindel_test_support GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
