#pragma once
// Points the position, colour and texture-coordinate attributes (and the colour offset,
// for the extended vertex) at interleaved vertices in client memory.
#include "stage/gl/VertexTypes.h"

namespace stage {

void setVertexAttribPointers(const V3F_C4B_T2F* first);
void setVertexAttribPointers(const V3F_C4B_T2F_C4F* first);

} // namespace stage
