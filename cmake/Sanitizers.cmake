# QN_SANITIZE: the sanitizers a tree is built with, as -fsanitize takes them
# ("address,undefined", "thread", or empty). Undefined behaviour stops the program, so a
# test that meets it fails instead of printing a line and going on.
set(QN_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined / thread / empty)")
if(QN_SANITIZE)
  add_compile_options(-fsanitize=${QN_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QN_SANITIZE})
  if(QN_SANITIZE MATCHES "undefined")
    # gcc's "undefined" leaves out the float-to-integer conversions that overflow, the
    # ones scripts can reach with NaN and huge numbers.
    add_compile_options(-fsanitize=float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=float-cast-overflow)
  endif()
endif()

# A fuzz tree compiles everything with the fuzzer's coverage instrumentation, so that the
# fuzzer sees the branches of the code under test whichever library holds it; only the
# fuzz targets link the fuzzer's main (-fsanitize=fuzzer).
if(QN_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
