# The real outside data that some tests, benchmarks and fuzz targets read: one setting,
# QN_SHARED_DATA (a CMake cache entry, or the environment variable of the same name when
# the tree is first configured), by default ../shared/data beside the repository. The
# product never reads it; without it, what needs it says so and is skipped.
if(DEFINED ENV{QN_SHARED_DATA})
  set(shared_data_default "$ENV{QN_SHARED_DATA}")
else()
  set(shared_data_default "${PROJECT_SOURCE_DIR}/../shared/data")
endif()
set(QN_SHARED_DATA "${shared_data_default}" CACHE PATH
    "Folder of the real outside data for tests and benchmarks (optional)")
get_filename_component(QN_SHARED_DATA "${QN_SHARED_DATA}" ABSOLUTE)

# qn_shared_data(<var> <path inside the shared data> <what is skipped without it>)
# Sets <var> to the file's full path, or to empty with a status line when it is absent.
function(qn_shared_data var relative what)
  set(file "${QN_SHARED_DATA}/${relative}")
  if(EXISTS "${file}")
    set(${var} "${file}" PARENT_SCOPE)
  else()
    message(STATUS "Shared data ${file} absent (QN_SHARED_DATA): ${what} skipped")
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

# qn_real_keyword_block(<target> <what uses it>): the keyword block of the real Chinese
# list, whose multi-byte keywords share prefixes as a real chat filter meets them; without
# the shared data the sample game's block stands in (tests of the real list then skip).
function(qn_real_keyword_block target what)
  qn_shared_data(list keywords/zh.txt "the real keyword list in ${what}")
  if(list)
    qn_add_keyword_block(${target} ${list})
  else()
    add_library(${target} ALIAS sample_keywords)
  endif()
endfunction()
