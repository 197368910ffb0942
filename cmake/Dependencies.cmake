# Every dependency comes from the distribution's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(JNI REQUIRED)
# The desktop host's --window surface.
find_package(X11 REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
# The engine's audio: OpenAL Soft (as on Android) and Ogg Vorbis files.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis)

# tolua++ and lua-cjson are linked as static archives by path so that the Lua 5.1
# library they were packaged beside never enters the process: LuaJIT is the only Lua.
find_library(TOLUA_LIBRARY NAMES libtolua++5.1.a REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUA_GENERATOR tolua++5.1 REQUIRED)
find_library(CJSON_LIBRARY NAMES liblua5.1-cjson.a REQUIRED)
# The static archive is not position-independent (it reads stderr as an executable
# does), so a shared object takes the package's shared build of the same code. That one
# names no Lua library of its own: its Lua calls bind to LuaJIT.
find_library(CJSON_SHARED_LIBRARY NAMES liblua5.1-cjson.so.0 REQUIRED)
set(CJSON_FOR_TARGET "$<IF:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,${CJSON_SHARED_LIBRARY},${CJSON_LIBRARY}>")

add_library(qn_lua INTERFACE)
# LuaJIT's headers must come before the lua5.1/ directory the other packages install.
target_include_directories(qn_lua BEFORE INTERFACE ${LUAJIT_INCLUDE_DIRS} ${TOLUA_INCLUDE_DIR})
target_link_libraries(qn_lua INTERFACE ${TOLUA_LIBRARY} ${CJSON_FOR_TARGET} PkgConfig::LUAJIT ${CMAKE_DL_LIBS})

set(QN_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "TrueType font packaged with the sample application")
set(QN_CJK_FONT_FILE "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH
    "Font with Chinese characters packaged with the sample application")
