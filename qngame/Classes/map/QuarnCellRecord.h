#pragma once
// The records that map files and object files share: a cell of a layer (empty or a
// picture, still or animated) and a resource (an id and a picture path).
#include "map/QuarnByteCursor.h"

#include <string>
#include <utility>
#include <vector>

// Picture paths in map and object files are at most this many bytes.
constexpr int kQuarnMaxPathLength = 511;

// A picture cell: a texture cell (x, y) of resource resId, or, when animated, a loop of
// texture cells shown delay / 60 s each.
struct QuarnCell {
    int col = 0;
    int row = 0;
    int resId = 0;
    bool animated = false;
    int delay = 0;
    std::vector<std::pair<int, int>> frames;
    int x = 0;
    int y = 0;
};

struct QuarnResource {
    int id = 0;
    std::string path;
};

// Width of the numbers in a cell record: map files use a byte delay and 16-bit positions
// with a resource id per cell; object files use 32-bit values and no resource id.
enum class QuarnCellFormat { Map, Object };

enum class QuarnCellKind { Empty, Picture, Bad };

// Reads one cell record at the cursor. Kind 0 is an empty cell and kind 1 a picture;
// any other kind, or a record that does not fit, is Bad (logged).
QuarnCellKind readQuarnCell(QuarnByteCursor& in, QuarnCellFormat format, QuarnCell& cell);

// Reads rows x columns cell records, row by row, keeping the picture cells; false
// (logged) at the first bad record.
bool readQuarnCellGrid(QuarnByteCursor& in, QuarnCellFormat format, int columns, int rows,
                       std::vector<QuarnCell>& cells);

// Reads a resource record: id, length, path. False (logged) when it does not fit or the
// path is longer than kQuarnMaxPathLength.
bool readQuarnResource(QuarnByteCursor& in, QuarnResource& res);

// Reads a length-prefixed picture path into out; false (logged) when too long or cut.
bool readQuarnPath(QuarnByteCursor& in, std::string& out);

// Logs why a map or object file is refused; always false.
bool quarnFileRefused(const char* what, const char* why);
