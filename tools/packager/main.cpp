// qn_packager: builds resource packages and updates from resource trees, and lists them.
#include "PackBuilder.h"
#include "PackListing.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {
// Returns 2 rather than printing only, so that a branch of main can leave with a single return; 2
// means a wrong command line, 1 a command that failed.
int usage() {
    std::cerr << "usage:\n"
                 "  qn_packager packages TREE OUTDIR [VERSION]  the five .mpq packages (and\n"
                 "                                  resVersion.mpq when VERSION is given)\n"
                 "  qn_packager apk TREE ASSETSDIR VERSION [PIECE_BYTES]  the pieces shipped in\n"
                 "                                  the application package and resVersion.mpq\n"
                 "  qn_packager archive TREE OUT.zip  an update archive of the tree\n"
                 "  qn_packager log OUT.log OP:PATH...  an operation log (OP is 1, 2 or 3)\n"
                 "  qn_packager list FILE            dump a package, log or version file\n";
    return 2;
}
} // namespace

// The command name and the argument count are tested together, so a known command with a wrong
// count ends at usage(). Within a command the && chain stops at the first failure: nothing is
// written from a tree that could not be read.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    const std::string& command = args[0];
    std::vector<packager::Resource> tree;
    bool ok = false;
    if (command == "packages" && (args.size() == 3 || args.size() == 4)) {
        // With three arguments the size test comes out true first, so args[3] is touched only when
        // it exists.
        ok = packager::readTree(args[1], tree) && packager::writePackages(args[2], tree) &&
             (args.size() == 3 ||
              packager::writeVersionFile(args[2] + "/resVersion.mpq", args[3], 0));
    } else if (command == "apk" && (args.size() == 4 || args.size() == 5)) {
        // strtoul gives 0 for text that does not start with a number, and piece > 0 then refuses
        // it with exit code 1.
        const unsigned long piece =
            args.size() == 5 ? std::strtoul(args[4].c_str(), nullptr, 10) : 1024ul * 1024;
        ok = piece > 0 && packager::readTree(args[1], tree) &&
             packager::writeApkPieces(args[2], tree, args[3], static_cast<uint32_t>(piece));
    } else if (command == "archive" && args.size() == 3) {
        ok = packager::readTree(args[1], tree) && packager::writeArchive(args[2], tree);
    } else if (command == "log" && args.size() >= 2) {
        std::vector<std::pair<char, std::string>> records;
        for (size_t i = 2; i < args.size(); ++i) {
            // The length is tested first, which makes indexes 0 and 1 valid and refuses an empty
            // path. "2:a/b" becomes the character '2', not the number, with "a/b". One bad record
            // returns before writeLog is called.
            if (args[i].size() < 3 || args[i][1] != ':' || args[i][0] < '1' || args[i][0] > '3')
                return usage();
            records.emplace_back(args[i][0], args[i].substr(2));
        }
        ok = packager::writeLog(args[1], records);
    } else if (command == "list" && args.size() == 2) {
        ok = packager::listFile(args[1], std::cout);
    } else {
        return usage();
    }
    return ok ? 0 : 1;
}
