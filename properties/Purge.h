// Purging unused material and geometric property groups, and the renumbering of references
// that every move of a group goes through.
//
// References: the material words of curves, surfaces and volumes, the element's material byte,
// the layer materials of layered property groups (1-based); the property words of curves and
// surfaces, the element's property byte, and the lumped-mass steps of the mesh step log.
#pragma once

#include <cstdint>

// Element bytes that name no group.
inline constexpr uint8_t ElementGroupNone = 0xFF;

// True when something refers to the group (deleted curves and surfaces count for nothing).
int MaterialInUse(int g);
int GeomPropInUse(int g);

// Every reference to index a becomes b (b may be -1: none).
int RenumberMaterialRefs(int a, int b);
int RenumberGeomPropRefs(int a, int b);
// Every reference to index g, or at and beyond index `first` when g is -1, becomes none.
int ClearMaterialRefs(int g, int first = -1);
int ClearGeomPropRefs(int g, int first = -1);

// The purges: 1 done, 0 when the marks cannot be allocated (nothing changed).
int PurgeMaterials();          // MPURGE
int PurgeGeomProps();          // GPURGE
int PurgeShellProps();         // also drops every shell group (kind 5)
int PurgeLineProps();          // also drops every truss and beam group (kinds 1 and 2)
// How many groups PurgeGeomProps (kinds 0), PurgeShellProps (5) or PurgeLineProps (1, 2) would
// drop, so a command can tell before it purges whether its new group will fit.
int GeomPropDropCount(int kindA, int kindB);

// The Purge items of the MATERIAL and GPROP panels.
int MaterialPurgeItem(const char* label);
int GeomPropPurgeItem(const char* label);

// Tests set it to make the next mark allocation fail (then it is 0 again).
extern int PurgeAllocFailOnce;
