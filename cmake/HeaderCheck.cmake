# plotmeld_header_check(target root folders...): an object library, built only when asked for,
# that compiles every header under the folders (relative to root) on its own: one generated file
# per header holding only its include. A header that needs another one included first fails to
# build. Ninja rebuilds only the files whose headers changed and the compiler cache keeps the
# rest, so a rerun costs next to nothing.
function(plotmeld_header_check target root)
  set(_headers)
  foreach(_dir IN LISTS ARGN)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${root} ${root}/${_dir}/*.h)
    list(APPEND _headers ${_found})
  endforeach()
  # Precompiled-header lists are included by the build into files that bring their context.
  list(FILTER _headers EXCLUDE REGEX "Pch\\.h$")
  list(SORT _headers)
  set(_srcs)
  foreach(_h IN LISTS _headers)
    string(MAKE_C_IDENTIFIER "${_h}" _id)
    set(_cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}/${_id}.cpp)
    file(CONFIGURE OUTPUT ${_cpp} CONTENT "#include \"${_h}\"\n")
    list(APPEND _srcs ${_cpp})
  endforeach()
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${_srcs})
  # Only whether each header compiles matters: no unity build, no sanitizers, no code worth
  # optimising or debugging.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF COMPILE_OPTIONS "")
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${root}/= -O0 -g0)
  target_include_directories(${target} PRIVATE ${root})
  # Test support headers use GoogleTest and the tests' own definitions.
  if(TARGET GTest::gtest)
    target_link_libraries(${target} PRIVATE GTest::gtest)
  endif()
  target_compile_definitions(${target} PRIVATE PLOTMELD_SOURCE_DIR=".")
endfunction()
