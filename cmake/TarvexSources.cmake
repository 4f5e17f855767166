# Every library takes the sources of its folders by pattern, so adding a
# class means adding its .h/.cpp pair and nothing else.
function(tarvex_collect out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library with a placeholder source so that an empty layer links.
function(tarvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp")
  if(NOT EXISTS "${stub}")
    file(WRITE "${stub}" "namespace tarvex_${name}_anchor { int anchor = 0; }\n")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES} "${stub}")
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
