#pragma once
// The object file: one map object in the map's cell format, with a single resource and
// 32-bit numbers throughout. All numbers little-endian.
#include "map/QuarnCellRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct QuarnObjContent {
    int32_t length = 0;
    int32_t unused4 = 0;
    int32_t unused8 = 0;
    int32_t mapType = 0;
    bool singlePicture = false;
    int32_t gridColumns = 0;
    int32_t cellWidth = 0;
    int32_t gridRows = 0;
    int32_t cellHeight = 0;
    int32_t gridOffset = 0;
    int32_t resourceOffset = 0;
    QuarnResource resource;
    bool present = false;
    std::vector<QuarnCell> cells; // picture cells only, row by row
};

// False (logged) when the length field differs from the size or anything does not fit.
bool readQuarnObjFile(const unsigned char* data, size_t size, QuarnObjContent& out);
