# qn_add_lua_bytecode(OUT_VAR <var> SOURCE_DIR <dir> OUTPUT_DIR <dir> FILES <file.lua...>
#                     [KEY <hex>] [STRIP])
# Compiles each file (relative to SOURCE_DIR) to LuaJIT bytecode with `luajit -b` and
# scrambles it with qn_jitcode into OUTPUT_DIR under the same relative name, which
# the client's loaders read as they read sources. Debug info (lines for tracebacks)
# is kept unless STRIP is given. The outputs are appended to <var>.
find_program(QN_LUAJIT_EXECUTABLE luajit)

function(qn_add_lua_bytecode)
  cmake_parse_arguments(B "STRIP" "OUT_VAR;SOURCE_DIR;OUTPUT_DIR;KEY" "FILES" ${ARGN})
  if(NOT QN_LUAJIT_EXECUTABLE)
    message(FATAL_ERROR "luajit not found: scripts/install-deps.sh installs it")
  endif()
  set(debug_flag -g)
  if(B_STRIP)
    set(debug_flag -s)
  endif()
  set(key_args)
  if(B_KEY)
    set(key_args --key ${B_KEY})
  endif()
  set(outputs ${${B_OUT_VAR}})
  foreach(f ${B_FILES})
    set(src ${B_SOURCE_DIR}/${f})
    set(out ${B_OUTPUT_DIR}/${f})
    set(raw ${CMAKE_CURRENT_BINARY_DIR}/bytecode/${f}.raw)
    get_filename_component(out_dir ${out} DIRECTORY)
    get_filename_component(raw_dir ${raw} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir} ${raw_dir}
      COMMAND ${QN_LUAJIT_EXECUTABLE} -b ${debug_flag} ${src} ${raw}
      COMMAND qn_jitcode ${key_args} ${raw} ${out}
      DEPENDS ${src} qn_jitcode
      COMMENT "Compiling script ${f}")
    list(APPEND outputs ${out})
  endforeach()
  set(${B_OUT_VAR} ${outputs} PARENT_SCOPE)
endfunction()
