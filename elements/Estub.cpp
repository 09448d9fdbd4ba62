// Placeholder entries until the plane and solid families land.
#include "elements/Eint.h"
int PlaneElementGroup(int&, int&, int&, double*, int&, int&, double*, int&, int*) { return 0; }
int SolidElementGroup(int&, int&, int&, double*, int&, int&, double*, int&, int*) { return 0; }
