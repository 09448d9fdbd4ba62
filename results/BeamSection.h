// Stresses of line elements: the beam pick with its end forces, the extreme beam stresses of
// the listing, the beam section stress dialog with its section grids, properties, shear factors
// and contours, and the truss P/A picture with its member picks.
//
// Section coordinates are relative to the centroid: x across the width, y along the height.
// Every division by a width, thickness, area or moment of inertia that is (nearly) zero gives
// no value (0), so no point ever holds a value that is not a number.
#pragma once

#include <cstdint>

// ---- The picked beam and its section data ----

// Geometric property group of the picked element (-1 none).
extern int32_t BeamPropertyGroup;
// Axial force P, shear forces Fs and Ft; torsion, bending moments Ms and Mt (local axes).
extern float BeamLocalForces[3];
extern float BeamLocalMoments[3];
// BeamSectionShape code of the picked beam's group.
extern int32_t SectionShape;
struct SectionDimsRecord {
    float Width, Height, C, D, E, Diameter;
};
extern SectionDimsRecord SectionDims;
struct AiscSectionPropsRecord {
    float Area, Is, It;
};
extern AiscSectionPropsRecord AiscSectionProps;
extern int32_t AiscSectionFlag;   // 1: area and inertias from the AISC row replace the formulas

// ---- Section grid ----

inline constexpr int SectionPointLimit = 50;
inline constexpr int SectionCellLimit = 50;

struct SectionPropsRecord {
    float A, Is, It;                      // Is = integral of x^2, It = integral of y^2
    float CTop, CBottom, CRight, CLeft;   // fibre distances (bottom and left negative)
    float Ist;                            // product of inertia (C and L)
};
extern SectionPropsRecord SectionProps;
extern float SectionPoints[SectionPointLimit][2];
extern int32_t SectionPointCount;
extern int32_t SectionPixels[SectionPointLimit][2];
extern int32_t SectionCells[SectionCellLimit][4];
extern int32_t SectionCellCount;
extern int32_t SectionCellCorners;   // 3 or 4
extern float SectionValues[SectionPointLimit];
struct SectionFrameRecord {
    int32_t HalfWidth, HalfHeight;
    float Scale;                  // pixels per length unit
    int32_t OriginX, OriginY;     // left and bottom edge of the section's box
    int32_t CentroidX, CentroidY;
};
extern SectionFrameRecord SectionFrame;

// Fits the section into a picture of `width` x `height` pixels and runs the builder of
// SectionShape (code 0: message 73 first; codes 9, 10 and unknown codes keep the last grid).
int SectionGridForPicture(int width, int height);
// The same for the picture control of the open beam section dialog.
int SectionPlotGrid();
int PlainSectionGrid();
int RectSectionGrid();
int CircleSectionGrid();
int BoxSectionGrid();
int PipeSectionGrid();
int ISectionGrid();
int TSectionGrid();
int CSectionGrid();
int LSectionGrid();
// Principal moments for C (7) and L (8), else (Is, It).
int SectionPrincipalInertia(float* i1, float* i2);
// 1 when the shape has a detailed section that can be drawn (codes 1 to 8 and the AISC codes
// whose dimensions are loaded).
int SectionShapeDrawable(int shape);

// ---- Shear factors q = Q / b per section point into SectionValues ----

int SectionShearFactorsByDirection(int direction);   // 1 s, 2 t
int SectionShearFactors();
int SectionShearFactorsT();

// ---- Section stresses ----

int ComputeSectionBending(int mode);     // 1 bending s, 2 bending t, 3 combined
int ComputeSectionShear(int direction);  // 1 s, 2 t
// The colour level of every section point of the last computation.
extern float SectionLevels[SectionPointLimit];
extern int32_t LastSectionKind;
extern int32_t SectionContourShown;
int DrawSectionStress(int kind);
int DispatchSectionPlot(int kind);
int ClearSectionPicture();
int SectionListAddLine(const char* text);
// The stresses at the first section point within 10 pixels of (x, y): three lines and a
// redraw of the last contour. 1 when a point was taken.
int ShowSectionPointStress(int x, int y);
int PickSectionStressPoint();
// Forgets the dialog once it has closed (its picture is gone).
int ForgetSectionDialog();

// ---- Beam pick and the beam section command ----

int NoBeamElementGroup();
int NoTrussElementGroup();
// 0 found (PickedBeamElement set), 1 none.
int FindBeamElement(int nodeA, int nodeB);
int PickBeamElement();
int LoadBeamSectionDims();
int ReadBeamNodeStress();
int BeamSectionStressDialog();
int BeamSectionStress();

// ---- Truss P/A ----

int TrussStressEcho(int curve);
int PlotTrussPa();
int PickTrussStress();
int TrussPaCommand();

// Binds the dialog buttons and the section picture (start-up).
int RegisterBeamStress();
void ResetBeamStress();
