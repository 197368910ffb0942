#pragma once
// Process-wide count of GL draw calls, read by the director once per frame for its
// statistics. Drawing code adds every glDraw* call it makes. GL thread only.
namespace stage {

void addDrawCalls(unsigned int n);
unsigned int getDrawCalls();
void resetDrawCalls();

} // namespace stage
