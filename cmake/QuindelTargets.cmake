# quindel_library(NAME SOURCES... [PUBLIC libs...] [PRIVATE libs...])
#   A static library of one layer, with src/ on its include path, added to
#   quindel_all so that tests and benchmarks see it. PUBLIC: what the
#   layer's headers include (its users get it too); PRIVATE: what only its
#   sources use. Which layer may include which is checked by
#   cmake/CheckLayers.cmake (the layers test).
function(quindel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC})
  endif()
  if(ARG_PRIVATE)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  endif()
  target_link_libraries(quindel_all INTERFACE ${name})
endfunction()

# quindel_embed(OUTPUT file.cpp FILES files... [HEADER h NAMESPACE ns TABLE t COUNT c])
#   Generates file.cpp with the files' bytes as a table of EmbeddedAsset,
#   regenerated when a file changes (src/platform/web/embed_assets.cmake).
function(quindel_embed)
  cmake_parse_arguments(ARG "" "OUTPUT;HEADER;NAMESPACE;TABLE;COUNT" "FILES" ${ARGN})
  set(script ${PROJECT_SOURCE_DIR}/src/platform/web/embed_assets.cmake)
  string(REPLACE ";" "|" file_list "${ARG_FILES}")
  set(options "")
  foreach(option HEADER NAMESPACE TABLE COUNT)
    if(ARG_${option})
      list(APPEND options "-D${option}=${ARG_${option}}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} "-DFILES=${file_list}" ${options} -P ${script}
    DEPENDS ${ARG_FILES} ${script}
    COMMENT "Embedding files into ${ARG_OUTPUT}"
    VERBATIM)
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
