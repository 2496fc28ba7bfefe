# The dependency order of the libraries, written down once: bottom to top, one level per entry,
# siblings on one level separated by spaces. A library links only to libraries on lower levels
# (siblings never link each other), so the static link graph has no cycle; upward calls go through
# interfaces in the lower library and services registered when a module starts. Levels whose
# libraries are not built yet keep their place.
set(PLOTMELD_LAYERS
  "platform"
  "kit_runtime"
  "kit_geometry"
  "kit_gi"
  "kit_fonts"
  "kit_database"
  "kit_entities"
  "kit_dxf kit_dwg"
  "kit_dbio"
  "kit_gs"
  "kit_layouts"
  "kit_modeler kit_assoc kit_dwfimport kit_aec"
  "devices"
  "psout"
  "engine"
  "app_core")

# Libraries of the tools (the drawing dump): above every layer, for tests, benchmarks and tools.
set(PLOTMELD_TOOL_LIBRARIES drawing_dump draw_dump)
# Test binaries, tools and benchmarks may link, and include from, every library they link (tests
# of one library often link higher ones to build whole drawings); no library links them.

# _plotmeld_level(name out): the level of a library (0 = bottom), or -1 when it is no layer.
function(_plotmeld_level name out)
  set(_level 0)
  foreach(_entry IN LISTS PLOTMELD_LAYERS)
    string(REPLACE " " ";" _names "${_entry}")
    if(name IN_LIST _names)
      set(${out} ${_level} PARENT_SCOPE)
      return()
    endif()
    math(EXPR _level "${_level} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# plotmeld_check_deps(target kind deps...): refuses a link that breaks the layering. kind is
# LIBRARY (a layered library: every library dependency on a lower level; outside libraries only
# for platform), TOOL (a tool library: any layered library or tool library) or TEST (tests, tools, benchmarks: any
# library of the tree).
function(plotmeld_check_deps target kind)
  _plotmeld_level(${target} _own)
  if(kind STREQUAL "LIBRARY" AND _own EQUAL -1)
    message(FATAL_ERROR "${target}: not in PLOTMELD_LAYERS (cmake/Layers.cmake); give it a level")
  endif()
  foreach(_dep IN LISTS ARGN)
    if(_dep MATCHES "^\\$<" OR _dep MATCHES "^-")
      set(_dep_level -2) # generator expression or flag: an outside library
    elseif(_dep MATCHES "::")
      set(_dep_level -2)
    else()
      _plotmeld_level(${_dep} _dep_level)
      if(_dep_level EQUAL -1 AND _dep IN_LIST PLOTMELD_TOOL_LIBRARIES)
        set(_dep_level -3)
      endif()
    endif()
    if(_dep_level EQUAL -2)
      if(kind STREQUAL "LIBRARY" AND NOT target STREQUAL "platform")
        message(FATAL_ERROR "${target} links ${_dep}: only platform links outside libraries")
      endif()
    elseif(_dep_level EQUAL -1)
      message(FATAL_ERROR "${target} links ${_dep}, which is no library of cmake/Layers.cmake")
    elseif(_dep_level EQUAL -3)
      if(kind STREQUAL "LIBRARY")
        message(FATAL_ERROR "${target} links the tool library ${_dep}: only tests and tools may")
      endif()
    elseif(kind STREQUAL "LIBRARY" AND NOT _dep_level LESS _own)
      message(FATAL_ERROR "${target} links ${_dep}, which is not below it in cmake/Layers.cmake")
    endif()
  endforeach()
endfunction()

# ---- At the end of the configure: the whole link graph, and what the include check reads --------

function(_plotmeld_collect_targets dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _plotmeld_collect_targets(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# The targets of the tree that a target links, directly or through others.
function(_plotmeld_link_closure target all out)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    get_target_property(_links ${_t} LINK_LIBRARIES)
    if(NOT _links)
      continue()
    endif()
    foreach(_l IN LISTS _links)
      if(_l IN_LIST all AND NOT _l IN_LIST _seen)
        list(APPEND _seen ${_l})
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(_plotmeld_json_list out)
  set(_items)
  foreach(_v IN LISTS ARGN)
    list(APPEND _items "\"${_v}\"")
  endforeach()
  list(JOIN _items ", " _joined)
  set(${out} "[${_joined}]" PARENT_SCOPE)
endfunction()

function(plotmeld_layers_finish)
  _plotmeld_collect_targets(${CMAKE_SOURCE_DIR} _all)
  set(_json "{\n  \"source_dir\": \"${CMAKE_SOURCE_DIR}\",\n  \"targets\": [\n")
  set(_first TRUE)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _plotmeld_level(${_t} _level)
    if(_level EQUAL -1 AND _type STREQUAL "OBJECT_LIBRARY")
      continue() # a check of its own (check_headers), no part of the program
    endif()
    if(NOT _level EQUAL -1)
      set(_kind library)
    elseif(_t IN_LIST PLOTMELD_TOOL_LIBRARIES)
      set(_kind tool)
    elseif(_type STREQUAL "EXECUTABLE")
      set(_kind program)
    else()
      message(FATAL_ERROR "${_t}: a library that is neither in PLOTMELD_LAYERS nor a tool library")
    endif()
    # Links that bypassed plotmeld_library (target_link_libraries, add_library of its own).
    get_target_property(_links ${_t} LINK_LIBRARIES)
    set(_tree_links)
    foreach(_l IN LISTS _links)
      if(_l IN_LIST _all)
        list(APPEND _tree_links ${_l})
      endif()
    endforeach()
    if(_kind STREQUAL "library")
      plotmeld_check_deps(${_t} LIBRARY ${_tree_links})
    elseif(_kind STREQUAL "tool")
      plotmeld_check_deps(${_t} TOOL ${_tree_links})
    else()
      plotmeld_check_deps(${_t} TEST ${_tree_links})
    endif()
    _plotmeld_link_closure(${_t} "${_all}" _closure)
    get_target_property(_dir ${_t} SOURCE_DIR)
    file(RELATIVE_PATH _dir ${CMAKE_SOURCE_DIR} ${_dir})
    get_target_property(_srcs ${_t} SOURCES)
    set(_files)
    foreach(_s IN LISTS _srcs)
      if(NOT IS_ABSOLUTE ${_s})
        get_filename_component(_s ${_s} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR}/${_dir})
      endif()
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_s})
      if(NOT _rel MATCHES "^\\.\\.")
        list(APPEND _files ${_rel})
      endif()
    endforeach()
    _plotmeld_json_list(_closure_json ${_closure})
    _plotmeld_json_list(_files_json ${_files})
    if(NOT _first)
      string(APPEND _json ",\n")
    endif()
    set(_first FALSE)
    string(APPEND _json "    {\"name\": \"${_t}\", \"kind\": \"${_kind}\", \"dir\": \"${_dir}\", "
                        "\"links\": ${_closure_json},\n     \"files\": ${_files_json}}")
  endforeach()
  string(APPEND _json "\n  ]\n}\n")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/plotmeld-layers.json CONTENT "${_json}" @ONLY)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE) # the checks' own tests include this file in script mode
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL plotmeld_layers_finish)
endif()
