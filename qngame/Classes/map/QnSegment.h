#pragma once
// Segment tests shared by the wall tables and the movement code.

// Whether segments pq and ab have a point in common: crossing, touching at an end or a
// vertex, and overlapping collinear segments all count. Exact for integer coordinates,
// and the same for pq as for qp.
bool QnSegmentsTouch(float px, float py, float qx, float qy, float ax, float ay, float bx,
                     float by);

// The coarse test behind `MalSceneIsLinesegIntersect`: a box test on truncated integer
// coordinates, then straddle tests whose cross products count as zero below one unit.
bool QnSegmentsIntersectCoarse(float ax, float ay, float bx, float by, float cx, float cy, float dx,
                               float dy);
