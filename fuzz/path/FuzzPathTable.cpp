// Route table files straight from the input, then routes read through them. Inputs
// whose first byte is even get a consistent header (length, name, version and a list
// length that fits), so that the fuzzing reaches the entries and the index list.
#include "map/QnPath.h"

#include "stage/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void put32(std::vector<unsigned char>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void makeHeaderConsistent(std::vector<unsigned char>& d) {
    const long n = 1 + d[12] % 8;
    const long entries = n * (n + 1) / 2;
    const long rest =
        static_cast<long>(d.size()) - QnPathTable::kHeaderSize - entries * QnPathTable::kEntrySize;
    if (rest < 0 || rest % 2)
        return;
    put32(d, 0, static_cast<uint32_t>(d.size()));
    for (int i = 0; i < 4; ++i)
        d[4 + i] = static_cast<unsigned char>(QnPathTable::kMagic[i]);
    put32(d, 8, QnPathTable::kVersion);
    put32(d, 12, static_cast<uint32_t>(n));
    put32(d, 20, static_cast<uint32_t>(rest / 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (stage::setLogSink([](int, const std::string&, const std::string&) {}), true);
    (void)quiet;
    std::vector<unsigned char> file(data, data + size);
    if (file.size() >= static_cast<size_t>(QnPathTable::kHeaderSize) && file[0] % 2 == 0)
        makeHeaderConsistent(file);
    // Every route of a table that loads must read inside it.
    QnPathTable table;
    if (table.load(file.data(), file.size())) {
        QnWaypointRoute route;
        for (int a = 0; a < 8; ++a)
            for (int b = 0; b < 8; ++b)
                table.route(a, b, route);
    }
    std::unique_ptr<QnPath> path(new QnPath());
    path->setSearchPathWay(1);
    path->setWayPointSearchByTable(1);
    if (!path->loadWayPointPathTableBuffer(file.data(), file.size()))
        return 0;
    // Waypoints the table was not built for: it must stay unused.
    path->setWayPoint("10,10 20,20 30,10");
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (path->searchWayPointPathTable(a, b))
                __builtin_trap();
    return 0;
}
