# The layers of the finance module and of its host, held apart. Each host
# component (value, sql, dw, ui, svc, framework, driver) and each area of
# the module (bill, the settlement folders, receivables, fees, cash,
# inquiry, voucher) is a target of its own that links only the layers
# beneath it. A file may include the headers of its own layer and of the
# layers its layer links, directly or through others, and no other file of
# finance/: a settlement window that includes a fee header fails the
# configuration, naming the file, the header and the layers it may include.
#
# fin_layer(TARGET DIR): declares TARGET the layer of the files under DIR
# (those of a deeper layer's folder, and tests/, bench/ and scenarios/
# folders, aside).
function(fin_layer target dir)
  set_property(GLOBAL APPEND PROPERTY FIN_LAYERS ${target})
  set_property(GLOBAL PROPERTY FIN_LAYER_DIR_${target} ${dir})
endfunction()

# The layers a layer may include: itself and every layer it links, through
# other targets as well. In `out`.
function(fin_layer_reach target layers out)
  set(reach ${target})
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS links interface)
      if(TARGET ${l} AND NOT l IN_LIST reach)
        list(APPEND reach ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(allowed)
  foreach(t IN LISTS reach)
    if(t IN_LIST layers)
      list(APPEND allowed ${t})
    endif()
  endforeach()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# The check itself, on plain variables so that a test can run it on a tree
# of its own: ROOT (where include paths start), FIN_LAYERS, and for each
# layer FIN_LAYER_DIR_<layer> and FIN_LAYER_ALLOWED_<layer>. Stops with
# FATAL_ERROR listing every include that reaches upwards or sideways.
function(fin_check_layer_includes)
  set(faults)
  # The layer of a path: the one whose folder holds it most closely.
  macro(layer_of path var)
    set(${var} "")
    set(best 0)
    foreach(l IN LISTS FIN_LAYERS)
      set(d "${FIN_LAYER_DIR_${l}}/")
      string(LENGTH "${d}" n)
      string(FIND "${path}" "${d}" at)
      if(at EQUAL 0 AND n GREATER best)
        set(${var} ${l})
        set(best ${n})
      endif()
    endforeach()
  endmacro()
  set(finance_root "${ROOT}/finance")
  cmake_path(NORMAL_PATH finance_root)
  foreach(layer IN LISTS FIN_LAYERS)
    file(GLOB_RECURSE files "${FIN_LAYER_DIR_${layer}}/*.cpp" "${FIN_LAYER_DIR_${layer}}/*.h")
    foreach(file IN LISTS files)
      # Matched below the tree's root: the folders the tree itself sits in
      # (a clone under a folder named bench) leave no file out.
      file(RELATIVE_PATH rel "${ROOT}" "${file}")
      if("/${rel}" MATCHES "/(tests|bench|scenarios)/")
        continue()
      endif()
      layer_of("${file}" owner)
      if(NOT owner STREQUAL layer)
        continue()
      endif()
      # Every spelling the preprocessor takes: blanks around the `#`, a
      # header in quotes or angle brackets, a path from the including
      # file's folder ("../fees/fee_bill.h") or from the tree's root. Each is
      # resolved as the compiler resolves it (a quoted name beside the file
      # first, then from the root, the one include path of the tree) and
      # judged by the file it reaches.
      get_filename_component(here "${file}" DIRECTORY)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2"
                             spelled "${line}")
        list(GET spelled 0 bracket)
        list(GET spelled 1 name)
        set(resolved "${ROOT}/${name}")
        if(bracket STREQUAL "\"" AND EXISTS "${here}/${name}")
          set(resolved "${here}/${name}")
        endif()
        cmake_path(NORMAL_PATH resolved)
        cmake_path(IS_PREFIX finance_root "${resolved}" NORMALIZE inside)
        if(NOT inside)
          continue()
        endif()
        file(RELATIVE_PATH header "${ROOT}" "${resolved}")
        layer_of("${resolved}" target_layer)
        if(target_layer STREQUAL "" OR NOT target_layer IN_LIST FIN_LAYER_ALLOWED_${layer})
          string(REPLACE ";" ", " may "${FIN_LAYER_ALLOWED_${layer}}")
          string(STRIP "${line}" written)
          set(as "")
          if(NOT written STREQUAL "#include \"${header}\"")
            set(as " (written ${written})")
          endif()
          list(APPEND faults
               "${rel} (${layer}) includes ${header} (${target_layer}), where ${layer} may include: ${may}${as}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "an include crosses the layers:\n  ${text}")
  endif()
endfunction()

# Checks the declared layers once the whole tree is configured.
function(fin_check_layers)
  get_property(layers GLOBAL PROPERTY FIN_LAYERS)
  set(FIN_LAYERS ${layers})
  set(ROOT ${CMAKE_SOURCE_DIR})
  foreach(l IN LISTS layers)
    get_property(FIN_LAYER_DIR_${l} GLOBAL PROPERTY FIN_LAYER_DIR_${l})
    fin_layer_reach(${l} "${layers}" FIN_LAYER_ALLOWED_${l})
  endforeach()
  fin_check_layer_includes()
endfunction()
