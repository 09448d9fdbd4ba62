// Placeholder entries until the beam, plane and solid families land.
#include "elements/Eint.h"
int BeamElementGroup(int&, int&, int&, double*, int&, int&, double*, int&, int*) { return 0; }
int PlaneElementGroup(int&, int&, int&, double*, int&, int&, double*, int&, int*) { return 0; }
int SolidElementGroup(int&, int&, int&, double*, int&, int&, double*, int&, int*) { return 0; }
void SectionProperties(int, double*, double*) {}
