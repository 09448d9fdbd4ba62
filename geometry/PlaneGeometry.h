// Plane-geometry routines of the sketcher: pixel tolerance boxes, distances, orientation tests,
// circles and arcs through three points, direction angles, and the constructions behind the
// line-line, line-arc and arc-arc fillets.
//
// Plane points are two floats (x, y), pixel points two ints; outputs written as 3-D points
// get z = 0. Angles of a point about a centre are atan2(cy - y, x - cx): the usual
// counter-clockwise angles on a screen whose y grows downward. Arcs and key points are
// 0-based indices into the curve and key point tables. Results: 1 done, 0 refused.
#pragma once

// Pick distance in pixels of the hit tests and the sketch input (5 at start; the sketch
// units command sets it).
extern int PickTolerance;

int WithinPixelBox(int x0, int y0, int x1, int y1, int tolerance);  // square, strict
int WithinPickTolerance(int x0, int y0, int x1, int y1);
double Distance2D(double x0, double y0, double x1, double y1);
int IsCounterClockwise(const int* a, const int* b, const int* c);   // pixel points
int TurnsPositive(const float* a, const float* b, const float* c);  // plane points

// Centre of the circle through three points; 0 when they are collinear.
int PixelCircleCentre(float* centre, const int* p1, const int* p2, const int* p3);
int CircleCentre3Points(float* centre, const float* p1, const float* p2, const float* p3);
// The arc from p1 through p2 to p3: start + f * sweep (f from 0 to 1) traces it.
int ArcThroughThreePoints(const float* p1, const float* p2, const float* p3, float* cx,
                          float* cy, float* radius, float* startAngle, float* sweep);
// Angle of (dx, dy) in [0, 2 pi); (0, 0) gives pi / 2.
int DirectionAngle2D(float dx, float dy, float* angle);

// Fillet of radius r in the corner P between the lines toward A and toward B.
int FilletCorner(const float* corner, const float* a, const float* b, double r, float* centre,
                 float* middle, float* firstTangent, float* secondTangent);
// Fillet between a line and an arc that meet at the key point `corner`.
int LineArcFillet(int line, int arc, float* middle, float* lineTangent, float* arcTangent,
                  float* newArcMiddle, float* filletCentre, double r, int corner,
                  int otherLineKeyPoint);
// Fillet between two arcs on the side of key point `side`; moves the middle key points of
// both arcs onto what remains of them (both or neither).
int ArcArcFillet(int arcA, int arcB, float* middle, float* tangentA, float* tangentB,
                 float* filletCentre, double r, int side, int farEndA, int farEndB);

// Unit direction (two doubles) from A's centre to B's centre, and A's centre as the origin.
int ArcCentreFrame(int arcA, int arcB, double* direction, float* origin);
int KeyPointFrame(int a, int b, double* direction, float* origin);
int PointFrame(const float* a, const float* b, double* direction, float* origin);
// The intersection of the circles about the arcs' centres with radii rA and rB on the left
// of the direction from A to B.
int CircleCircleIntersection(int arcA, int arcB, double rA, double rB, float* point);
int ArcPointToward(int arc, const float* point, float* out);
// Middle of the arc about c from s to e; with a key point (not -1) it is moved there.
int ArcMidpointUpdate(int keyPoint, const float* c, const float* s, const float* e, float* out,
                      double radius);
// Foot of the perpendicular from q on the line through b along a - b, and its distance.
int ProjectOntoAxis(const float* a, const float* b, const float* q, float* foot,
                    float* distance);
