/*
 * Turns the bytes at the cursor into cells and resources, and logs a refusal for whatever is cut
 * short or out of range. The grid reader passes one cell through readQuarnCell() for each place
 * and copies it out when it holds a picture. After a refusal the cursor is not moved back and
 * cells already appended stay, so a false result means partial output.
 */
#include "map/QuarnCellRecord.h"

#include "stage/platform/Log.h"

namespace {
const char* kTag = "QuarnMap";
}

bool quarnFileRefused(const char* what, const char* why) {
    stage::logPrint(stage::LOG_ERROR, kTag, "%s refused: %s", what, why);
    return false;
}

bool readQuarnCellGrid(QuarnByteCursor& in, QuarnCellFormat format, int columns, int rows,
                       std::vector<QuarnCell>& cells) {
    if (columns <= 0 || rows <= 0)
        return true;
    // Every cell takes at least its kind byte, so a grid larger than what is left cannot be read;
    // refusing it up front also keeps a grid of zero-width rows from spinning through its rows.
    if (static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows) > in.remaining())
        return quarnFileRefused("cell grid", "larger than the rest of the file");
    // Reused for the whole grid, so readQuarnCell() must set or clear every field of a picture
    // except col and row, or values of an earlier cell would leak into it.
    QuarnCell cell;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            cell.col = col;
            cell.row = row;
            QuarnCellKind kind = readQuarnCell(in, format, cell);
            if (kind == QuarnCellKind::Bad)
                return false;
            if (kind == QuarnCellKind::Picture)
                cells.push_back(cell);
        }
    }
    return true;
}

bool readQuarnPath(QuarnByteCursor& in, std::string& out) {
    int32_t length = in.i32();
    if (!in.ok())
        return quarnFileRefused("picture path", "cut short");
    // Tested before any byte is copied; 0 passes and gives an empty path.
    if (length < 0 || length > kQuarnMaxPathLength)
        return quarnFileRefused("picture path", "length out of range");
    if (!in.bytes(length, out))
        return quarnFileRefused("picture path", "runs past the end");
    return true;
}

bool readQuarnResource(QuarnByteCursor& in, QuarnResource& res) {
    res.id = in.i32();
    return in.ok() ? readQuarnPath(in, res.path) : quarnFileRefused("resource", "cut short");
}

QuarnCellKind readQuarnCell(QuarnByteCursor& in, QuarnCellFormat format, QuarnCell& cell) {
    // A still picture takes 1 + 2 + 1 + 2 + 2 = 8 bytes in a map file and, without the resource
    // id, 1 + 1 + 4 + 4 = 10 in an object file.
    const bool wide = format == QuarnCellFormat::Object;
    uint8_t kind = in.u8();
    if (!in.ok()) {
        quarnFileRefused("cell", "cut short");
        return QuarnCellKind::Bad;
    }
    if (kind == 0)
        return QuarnCellKind::Empty;
    if (kind != 1) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cell (%d, %d) refused: unknown kind %d", cell.col,
                        cell.row, kind);
        return QuarnCellKind::Bad;
    }
    cell.resId = wide ? 0 : in.i16();
    cell.animated = in.u8() != 0;
    cell.frames.clear();
    auto position = [&]() { return wide ? in.i32() : static_cast<int32_t>(in.i16()); };
    if (cell.animated) {
        cell.delay = wide ? in.i32() : in.u8();
        int32_t count = in.i32();
        const int64_t frameBytes = wide ? 8 : 4;
        // A frame is two positions, so the bytes left bound the count before reserve() sees it; a
        // broken count could otherwise ask for a huge allocation. With 20 bytes left, a map file
        // may claim 5 frames and an object file 2.
        if (in.ok() && (count < 0 || count > static_cast<int64_t>(in.remaining()) / frameBytes)) {
            quarnFileRefused("cell", "frame count out of range");
            return QuarnCellKind::Bad;
        }
        if (in.ok())
            cell.frames.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; in.ok() && i < count; ++i) {
            // Separate statements fix the order, x before y; as two arguments of one call they
            // could be read either way round.
            int x = position();
            int y = position();
            cell.frames.emplace_back(x, y);
        }
        cell.x = cell.y = 0;
    } else {
        cell.delay = 0;
        cell.x = position();
        cell.y = position();
    }
    // One check covers the reads since the kind byte, because a failed cursor only hands out
    // zeros.
    if (!in.ok()) {
        quarnFileRefused("cell", "cut short");
        return QuarnCellKind::Bad;
    }
    return QuarnCellKind::Picture;
}
