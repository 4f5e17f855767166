# Every library takes the sources of its folders by pattern, so adding a
# class means adding its .h/.cpp pair and nothing else. A library is chosen by
# folder: EXCLUDE names subfolders that belong to another library (the forms
# of config/, the widget helpers of util/, the Qt half of platform/).
function(tarvex_collect out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(files)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  foreach(skip IN LISTS ARG_EXCLUDE)
    set(kept)
    foreach(file IN LISTS files)
      string(FIND "${file}" "${PROJECT_SOURCE_DIR}/${skip}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept "${file}")
      endif()
    endforeach()
    set(files ${kept})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Our own targets turn warnings into errors when TARVEX_WERROR is on. Only
# ours: the libraries we build on come in through imported targets, whose
# headers are system headers, and are never compiled here.
function(tarvex_warnings_as_errors target)
  if(TARVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A static library with a placeholder source so that an empty layer links.
function(tarvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_anchor.cpp")
  if(NOT EXISTS "${stub}")
    file(WRITE "${stub}" "namespace tarvex_${name}_anchor { int anchor = 0; }\n")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES} "${stub}")
  tarvex_warnings_as_errors(${name})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
