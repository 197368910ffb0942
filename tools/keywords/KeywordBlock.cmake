# qn_add_keyword_block(<target> <keyword list>)
# Compiles the list at build time into an object library <target> that defines the
# chat filter's keyword block; link it into the executable or library that ships it.
function(qn_add_keyword_block TARGET LIST)
  get_filename_component(list_path ${LIST} ABSOLUTE)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND qn_keywords --cpp ${list_path} ${source}
    DEPENDS qn_keywords ${list_path}
    COMMENT "Compiling the keyword list ${LIST}")
  add_library(${TARGET} OBJECT ${source})
endfunction()
