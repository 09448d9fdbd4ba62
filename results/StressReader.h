// The stress result reader: nodal stresses of plane, solid and shell elements averaged at the
// nodes with their von Mises stress and safety factor, one axial stress per truss element, the
// end forces of one picked beam, every beam's end forces, and the stresses of a chosen layer and
// surface of a shell from its generalised strains.
#pragma once

#include <cstdint>
#include <type_traits>

#include "properties/GeomProp.h"

// Shell surface and layer of the stress result: 0 top, 1 bottom; 1-based layer.
extern int32_t ShellSurface;
extern int32_t ShellLayerNumber;

// The beam of the beam section command: 0-based element and node (-1 none), its end forces at
// that node (three forces, three moments) summed over the combination, and its local axes
// (row r = axis r).
extern int32_t PickedBeamElement;
extern int32_t PickedBeamNode;
extern float PickedBeamForces[6];
extern float PickedBeamAxes[3][3];

// 1 while a presentation is running (the shell surface is then the top one, nothing is asked).
// Whether "%s.VFS" is read is the project state's VfsResultFlag.
extern int32_t PresentationRunning;

// Puts the words above back to their start values (new and close project, tests).
void ResetStressReader();

// ReadStress families.
inline constexpr int StressFamilyContinuum = 0; // plane, solid and shell elements
inline constexpr int StressFamilyTruss = 1;
inline constexpr int StressFamilyPickedBeam = 2;

// Element families of the ".EIN" records.
inline constexpr int EinFamilyTruss = 1;
inline constexpr int EinFamilyBeam = 2;
inline constexpr int EinFamilyPlane = 3;
inline constexpr int EinFamilySolid = 4;
inline constexpr int EinFamilyShell = 5;

// One nodal stress entry of the stress files: element number, six nodal forces, eight values.
#pragma pack(push, 1)
struct NodeStressEntry {
    int32_t Element;
    double Force[6];
    double Value[8];
};
#pragma pack(pop)
static_assert(sizeof(NodeStressEntry) == 116 && std::is_trivially_copyable_v<NodeStressEntry>);

// One 160-byte record of ".EIN": element number, family, volume, two 3 x 3 matrices stored
// column by column (the local axes A and the output axes P of beams and shells).
struct ElementInfoRecord {
    int32_t Element;
    int32_t Family;
    double Volume;
    double Axes[18];
};
static_assert(sizeof(ElementInfoRecord) == 160 && std::is_trivially_copyable_v<ElementInfoRecord>);

// Asks which layer (when a geometric property is layered) and which surface (unless a
// presentation runs) the stress result of a shell model shows. 1 chosen (or nothing to ask),
// 0 cancelled. LoadResult runs it before ReadStress.
int ChooseShellLayer();
// "Set Surface of Shell": *surface 1 bottom, 0 top; 0 when cancelled.
int ShellSurfaceDialog(int* surface);

// Reads the nodal stress file of ResultSource for the load-case combination. 1 read, 2 the
// alternative file "%s.VFS", 0 refused (reported).
int ReadStress(int family = StressFamilyContinuum);
// End forces of every beam element into slots 0..11 (one value per element). 1, 2 or 0.
int ReadBeamEndForces();
int ClearPickedBeamForces();
int AccumulatePickedBeam(const NodeStressEntry& entry, const ElementInfoRecord& info, float factor);

// Layer positions of a shell element (0-based): Layers is the element's layer count; Z[0..L]
// the surfaces from the bottom up, layer j (1-based) between Z[j - 1] and Z[j]; Material the
// 0-based material index of each layer, Angle its angle in degrees. 0 when the element or its
// property is not in the tables.
struct ShellLayerSetup {
    int Layers;
    float Z[CompositeLayerLimit + 1];
    int Material[CompositeLayerLimit];
    float Angle[CompositeLayerLimit];
};
int ShellLayerTable(int32_t element, ShellLayerSetup* out);

// Stiffness of the chosen layer of a shell element in its element axes: in-plane Q (row-major
// 3 x 3 of sx, sy, txy against ex, ey, gxy) and transverse shear S (2 x 2). m and n are the
// direction cosines of the layer's material direction. 0 when the material is not usable.
struct LayerStiffnessValues {
    double Q[3][3];
    double S[2][2];
};
int LayerStiffness(int32_t element, const ShellLayerSetup& layers, int layer, double m, double n,
                   LayerStiffnessValues* out);
// The element-axis components (sx, sy, txy, tyz, tzx) turned into the axes P:
// out = (s'11, s'22, 0, s'12, s'23, s'31).
void TransformLayerStress(const double local[5], const double A[3][3], const double P[3][3], double out[6]);
// Von Mises stress of (sx, sy, sz, txy, tyz, tzx): sqrt(v / 2), the listing's value.
float NodeVonMises(const float s[6]);
// The six stresses, in slot order, of the chosen layer and surface of a shell entry.
int ShellLayerStress(int32_t element, const double values[8], const double axes[18], double out[6]);
