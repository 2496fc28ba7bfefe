# plotmeld_library(name folder [DEPS libs...] [PRIVATE_DEPS libs...])
# One static library per source folder; every .cpp in the folder belongs to it.
# SUBDIRS: the library's sources also lie in these subfolders.
# Every include names its file from the root of the tree ("kit/database/core/VyDbDatabase.h"), so
# that a line tells where the file lives and the layering check can read the library from it.
function(plotmeld_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SUBDIRS" ${ARGN})
  plotmeld_check_deps(${name} LIBRARY ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_sub IN LISTS ARG_SUBDIRS)
    list(APPEND _dirs ${CMAKE_CURRENT_SOURCE_DIR}/${_sub})
  endforeach()
  set(_srcs)
  set(_hdrs)
  foreach(_dir IN LISTS _dirs)
    file(GLOB _dir_srcs CONFIGURE_DEPENDS ${_dir}/*.cpp)
    file(GLOB _dir_hdrs CONFIGURE_DEPENDS ${_dir}/*.h)
    list(APPEND _srcs ${_dir_srcs})
    list(APPEND _hdrs ${_dir_hdrs})
  endforeach()
  if(NOT _srcs)
    # A library whose first sources are still being written: keep the tree configurable.
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "// no sources yet\n")
    list(APPEND _srcs ${_empty})
  endif()
  add_library(${name} STATIC ${_srcs} ${_hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  plotmeld_pch_options(${name})
endfunction()

# Options of every target that may use a precompiled header: the compiler cache needs
# -fpch-preprocess to see the header a unit really uses, and a header that cannot be used (its
# flags differ) should say so instead of silently costing a full parse.
function(plotmeld_pch_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess -Winvalid-pch)
  endif()
endfunction()

# The test binaries' own code.
function(plotmeld_test_options target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE PLOTMELD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  plotmeld_pch_options(${target})
  # The kit keeps every check of the checked build. Test bodies go without the checks of stack
  # variables used after their scope: the assertion macros make hundreds of short-lived
  # temporaries per test, and poisoning each one costs over a third of a test unit's compile
  # time, for faults of the test's own locals only.
  if(PLOTMELD_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize-address-use-after-scope)
  endif()
endfunction()

# The kit's test binaries share one precompiled header (tests/VyTestPch.h), compiled once by a
# target of its own with the same flags as theirs.
function(plotmeld_test_pch target)
  if(NOT TARGET plotmeld_test_pch)
    set(_src ${PROJECT_BINARY_DIR}/plotmeld_test_pch.cpp)
    file(WRITE ${_src} "// holds the tests' precompiled header\n")
    add_library(plotmeld_test_pch OBJECT ${_src})
    set_target_properties(plotmeld_test_pch PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(plotmeld_test_pch PRIVATE GTest::gtest)
    plotmeld_test_options(plotmeld_test_pch)
    target_precompile_headers(plotmeld_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/VyTestPch.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM plotmeld_test_pch)
endfunction()

# plotmeld_test(name [DEPS libs...] [NO_KIT_PCH]): one GoogleTest binary from every .cpp of the
# folder. NO_KIT_PCH: a binary that does not link the kit's runtime goes without the shared
# precompiled header, whose runtime headers it may not use.
function(plotmeld_test name)
  cmake_parse_arguments(ARG "NO_KIT_PCH" "" "DEPS" ${ARGN})
  plotmeld_check_deps(${name} TEST ${ARG_DEPS})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  plotmeld_test_options(${name})
  if(NOT ARG_NO_KIT_PCH)
    plotmeld_test_pch(${name})
  endif()
  # One CTest entry per binary: starting a sanitized process per test case costs more than the
  # tests themselves. `--gtest_filter` picks cases when running a binary by hand.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "PLOTMELD_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# plotmeld_fast_start(target): a program started once per drawing links the C++ runtime in, so
# that its start maps and relocates no more shared libraries than the C library.
function(plotmeld_fast_start target)
  if(PLOTMELD_STATIC_DEPS)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
