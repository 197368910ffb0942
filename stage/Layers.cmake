# Fails when a file of the engine includes a header of a higher layer. Run as a script:
#   cmake -DSTAGE_DIR=<stage folder> -P Layers.cmake
# Layers, bottom to top: base, io and the platform interfaces; gl, audio and the
# script-engine interface; the scheduler, the actions and input dispatch; the scene graph;
# the director (with the HTTP client, which runs on it). A file may include its own layer
# and the layers below.
set(rank_base 0)
set(rank_io 0)
set(rank_platform 0)
set(rank_gl 1)
set(rank_audio 1)
set(rank_script 1)
set(rank_scheduler 2)
set(rank_actions 2)
set(rank_input 2)
set(rank_scene 3)
set(rank_particles 3)
set(rank_director 4)
set(rank_network 4)

file(GLOB_RECURSE files RELATIVE ${STAGE_DIR} ${STAGE_DIR}/*.h ${STAGE_DIR}/*.cpp)
set(faults "")
foreach(file ${files})
  string(REGEX MATCH "^[^/]+" from ${file})
  if(NOT DEFINED rank_${from})
    list(APPEND faults "${file}: folder ${from} has no layer")
    continue()
  endif()
  file(STRINGS ${STAGE_DIR}/${file} includes REGEX "^#include \"stage/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"stage/([^/\"]+)/.*" "\\1" to "${line}")
    string(REGEX REPLACE "^#include \"stage/([^\"]+)\".*" "\\1" header "${line}")
    if(header MATCHES "^platform/[^/]+/" AND NOT file MATCHES "^platform/")
      # The platform implementations are reached through the interfaces only.
      list(APPEND faults "${file}: includes the platform implementation ${header}")
    elseif(NOT DEFINED rank_${to})
      list(APPEND faults "${file}: includes ${header} of a folder with no layer")
    elseif(rank_${to} GREATER rank_${from})
      list(APPEND faults "${file}: includes ${header} of the higher layer ${to}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Upward includes in the engine:\n  ${text}")
endif()
