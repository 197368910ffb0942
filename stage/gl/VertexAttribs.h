#pragma once
// Points the position, colour and texture-coordinate attributes at interleaved vertices
// in client memory.
#include "stage/gl/VertexTypes.h"

namespace stage {

void setVertexAttribPointers(const V3F_C4B_T2F* first);

} // namespace stage
