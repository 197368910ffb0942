/*
 * Reads the command line into Options, one flag at a time, and prints the usage text at the first
 * argument it can't accept. Flags that are not given leave their fields alone, and the last of a
 * repeated flag wins.
 */
#include "DevOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devserver {
namespace {
void usage() {
    // The numbers shown come from a default-made Options, so the help text follows a changed
    // default by itself. The arguments must stay in the order of the placeholders.
    const Options defaults;
    std::fprintf(stderr,
                 "usage: qn_devserver [--port N] [--modulus N] [--control-type N]\n"
                 "                    [--flood-type N] [--scenario FILE] [--quiet]\n"
                 "  --port N          TCP port on %s (0: any free port; default %d)\n"
                 "  --modulus N       scrambling modulus shared with the client (default %d)\n"
                 "  --control-type N  message type whose body holds server commands (%d)\n"
                 "  --flood-type N    message type of flooded class-20 messages (%d)\n"
                 "  --scenario FILE   answers to client messages (\"on TYPE\" blocks)\n"
                 "  --quiet           log only errors\n",
                 defaults.host.c_str(), defaults.port, defaults.modulus, defaults.controlType,
                 defaults.floodType);
}

// Takes the argument after the flag and moves i onto it, so the caller's loop does not read the
// value as a flag. Text left after the digits, as in "80x", is refused and out is not written.
bool integerArg(int argc, char** argv, int& i, int& out) {
    if (i + 1 >= argc)
        return false;
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0')
        return false;
    out = static_cast<int>(value);
    return true;
}
} // namespace

// On false, options may already hold values from earlier flags, or a number that failed its range
// test, so the caller should not go on with it.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* flag = argv[i];
        bool ok = true;
        if (!std::strcmp(flag, "--port"))
            ok = integerArg(argc, argv, i, options.port) && options.port >= 0 &&
                 options.port < 65536;
        else if (!std::strcmp(flag, "--modulus"))
            ok = integerArg(argc, argv, i, options.modulus) && options.modulus > 0;
        else if (!std::strcmp(flag, "--control-type"))
            ok = integerArg(argc, argv, i, options.controlType);
        else if (!std::strcmp(flag, "--flood-type"))
            ok = integerArg(argc, argv, i, options.floodType);
        else if (!std::strcmp(flag, "--scenario") && i + 1 < argc)
            options.scenario = argv[++i];
        else if (!std::strcmp(flag, "--quiet"))
            options.quiet = true;
        else
            ok = false;
        if (!ok) {
            usage();
            return false;
        }
    }
    return true;
}

} // namespace devserver
