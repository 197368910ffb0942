/*
 * Parses an object file held in memory into a QuarnObjContent. The fixed header comes first, then
 * the resource record and the cell grid are each reached through their own offset with a separate
 * cursor. Whatever fails stops the parse with false.
 */
#include "map/QuarnObjFile.h"

namespace {
constexpr const char* kWhat = "object file";
}

bool readQuarnObjFile(const unsigned char* data, size_t size, QuarnObjContent& out) {
    // Resetting the result means that nothing from an earlier parse remains, though a refused file
    // can still leave some fields filled.
    out = QuarnObjContent();
    QuarnByteCursor in(data, size);
    out.length = in.i32();
    if (!in.ok() || out.length < 0 || static_cast<uint64_t>(out.length) != size)
        return quarnFileRefused(kWhat, "length field differs from the file size");
    out.unused4 = in.i32();
    out.unused8 = in.i32();
    out.mapType = in.i32();
    out.singlePicture = in.i32() != 0;
    out.gridColumns = in.i32();
    out.cellWidth = in.i32();
    out.gridRows = in.i32();
    out.cellHeight = in.i32();
    out.gridOffset = in.i32();
    out.resourceOffset = in.i32();
    if (!in.ok())
        return quarnFileRefused(kWhat, "header cut short");
    if (out.gridColumns < 0 || out.gridRows < 0 || out.cellWidth < 0 || out.cellHeight < 0)
        return quarnFileRefused(kWhat, "grid geometry out of range");
    QuarnByteCursor res(data, size);
    if (!res.seek(out.resourceOffset))
        return quarnFileRefused(kWhat, "resource record outside the file");
    if (!readQuarnResource(res, out.resource))
        return false;
    // A single picture needs no cells, so its grid offset is neither followed nor checked.
    if (out.singlePicture)
        return true;
    QuarnByteCursor grid(data, size);
    grid.seek(out.gridOffset);
    grid.i32(); // not used
    out.present = grid.u8() != 0;
    if (!grid.ok())
        return quarnFileRefused(kWhat, "grid section outside the file");
    // An absent grid is valid and leaves the cell list empty. Past this point the cell count is
    // held to the bytes left, so 10 columns with 95 bytes left allow at most 9 rows.
    if (!out.present)
        return true;
    // Each cell record is at least one byte.
    if (out.gridColumns != 0 &&
        out.gridRows > static_cast<int64_t>(grid.remaining()) / out.gridColumns)
        return quarnFileRefused(kWhat, "more cells than the file holds");
    if (!readQuarnCellGrid(grid, QuarnCellFormat::Object, out.gridColumns, out.gridRows, out.cells))
        return quarnFileRefused(kWhat, "bad cell record");
    return true;
}
