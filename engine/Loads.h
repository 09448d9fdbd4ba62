// Load cases, structural loads and the load files ".LDS" (nodal loads per node and case) and
// ".PRE" (beam line loads per element and case).
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/Input.h"

#pragma pack(push, 4)
struct LoadRecord {          // ".LDS", 84 bytes
  int32_t Node;              // 0: no load of this node in this case
  double Temperature;
  double F[6];               // FX, FY, FZ, MX, MY, MZ in the node's nodal system
  int32_t Curve[6];
};
struct PressureRecord {      // ".PRE", 76 bytes
  int32_t Flag;              // 1: the element has a line load in this case
  int32_t Code1;
  double Value1[2];          // direction 1 at ends 1 and 2
  int32_t Code2;
  double Value2[2];
  unsigned char Unused[32];
};
#pragma pack(pop)
static_assert(sizeof(LoadRecord) == 84 && std::is_trivially_copyable_v<LoadRecord>);
static_assert(sizeof(PressureRecord) == 76 && std::is_trivially_copyable_v<PressureRecord>);

// Body loads and flags per load case slot [1..51].
struct LoadSlotRecord {
  int32_t Gravity = 0;
  double G[3] = {};
  int32_t Centrifugal = 0;
  double AV[3] = {}, AA[3] = {};
  int32_t Thermal = 0;
};
struct LoadReaderState {
  LoadSlotRecord Slots[MaxLoadSlots + 1];
  int32_t CurrentSlot = 0;
  int64_t LdsBase = 0;       // record base of the current slot in ".LDS"
  int64_t PreBase = 0;       // and in ".PRE"
  int32_t Kind = 21;         // current sub-block kind (21: none)
  int32_t PressureKind = 0;  // 0: one pressure per line
  double LoadBuffer[6] = {}; // the values AddNodalLoad adds
};
extern LoadReaderState LoadReader;

void ResetLoadReader();
// Installs the load reader into the input reader's hooks.
void InstallLoadReader();

// Hooks of the input reader.
void StartLoadCaseSlot(int slot);
void ReadLoads(const char* numbers, int length);
void PrintLoadTables();

void ReadForceLine(const char* numbers);
void ReadPressureLine(const char* numbers);
void ReadNodalTemperatureLine(const char* numbers);
// Adds LoadReader.LoadBuffer (k components, given in system L) to node n's record of the slot;
// `share`, when given, also receives the six values added (in the node's system).
void AddNodalLoad(int node, int system, int components, double* share = nullptr);
// The part of node n's load in slot s that comes from beam member loads (in the node's system).
// The beam's stress entries carry it at supports, so the support loads of the balance leave it out.
void BeamMemberShare(int slot, int node, double* share);
void BeamLineLoads(int element, int face, int code, double p1, double p2);
void PlanePressureLoads(int element, int face, int code, const double* p);
// A face pressure on a 4- or 10-node tetrahedron or an 8-node brick (p: one value per face node).
void SolidPressureLoads(int element, int face, int code, const double* p);
// Faces 5 and 6: surface pressure along the node-order normal (6: against it) or global axis
// CODE; faces 1 to 4: a linearly varying edge load in the shell's plane (times the thickness).
void ShellPressureLoads(int element, int face, int code, const double* p);

// ".LDS" record of node n in slot s (1-based); 1 when it holds node n.
int ReadLoadRecord(int slot, int node, LoadRecord& record);
void WriteLoadRecord(int slot, int node, const LoadRecord& record);
