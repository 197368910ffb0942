// Under LeakSanitizer. This program's Java VM is never destroyed (a process cannot
// create a second one), and the library it loaded is never shut down, as on a phone:
// what they hold at exit is still in use, but the checker cannot see where.
// - libjvm.so: the VM's own allocations, referenced from the Java heap.
// - libluajit-5.1.so, liblua5.1-cjson.so: values owned by the live script state, which
//   LuaJIT keeps in memory it maps itself, outside what the checker scans.
// - libfontconfig.so: the font manager of java.awt opens it for each lookup, leaves its
//   caches alive on purpose and closes it again; held open here, the leak has a name.
// The in-process tests, which close the script state, check the library's own leaks.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libluajit-5.1.so\nleak:liblua5.1-cjson.so\n"
           "leak:libfontconfig.so\n";
}

namespace {
[[maybe_unused]] void* const s_fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
} // namespace
#endif
