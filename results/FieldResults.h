// Thermal, seepage and electric results (nodal values with the nodal fluxes averaged from the
// element gradients), the temperature histories of the XY graphs, and the result services that
// feed other areas: the blocks written back into the next analysis input file, the surface
// report of the On Surface contours, the reactions of the listing's force balance, and the
// model's volume, mass and centre of gravity.
#pragma once

#include <cstdint>
#include <cstdio>

// Gradient records of ".tgd", ".sgd" and ".vgd": 288 bytes, at most ten node entries.
inline constexpr int GradientRecordBytes = 288;
inline constexpr int GradientEntryBytes = 28; // int32 node number, three doubles
inline constexpr int GradientEntryCapacity = (GradientRecordBytes - 8) / GradientEntryBytes;

// ResultKind 6, 7, 8: step CurrentResultStep (0-based) of ".tem"/".tgd", ".see"/".sgd",
// ".elc"/".vgd": slot 0 the nodal value, slots 1..3 the flux -k g averaged over the elements at
// each node; thermal also slot 4, the sum of the squares of the flux. 1 read, 0 refused.
int ReadThermal();
int ReadSeepage();
int ReadElectric();

// Temperature histories of up to five nodes (0-based) into HistoryArrays, the time axis at 5;
// point 0 of a history started at step 0 is the node's initial temperature. 1 read, 0 refused
// ("%s.tem" missing: silent).
int ReadTemperatureHistory(int startStep, int stepCount, int nodeCount, const int32_t* nodes, float dt);
// Point 0 of each chosen node's history: its initial temperature (0 without any).
int ReadInitialTemperatures(int nodeCount, const int32_t* nodes);
// The model's initial temperatures into a node-count array (entries left as they are where no
// initial temperature reaches a node). Returns 1.
int FillInitialTemperatures(float* values);

// Blocks of the analysis input file built from earlier results. 1 written, 0 left out (then a
// line in the message list says which block and why).
// "#TEMPERATURE": the temperatures of thermal step ControlRecord.HeatCoupling (1-based).
int WriteTemperatureLoads(FILE* file);
// "#HEATGEN", "#VOLTAGE": the voltages of the electric result.
int WriteFieldLoads(FILE* file);

// "OnSurface.dat" in the per-user data folder: the loaded result's values at the nodes of the
// 0-based surface. 1 written, 0 when the report file cannot be written.
int WriteSurfaceReport(int surface);
// Path of the surface report ("" when there is no data folder). 1 when a path was made.
int SurfaceReportPath(char* out, int size);

// Adds the reactions of the 0-based load case in the listing "%s.OUT" into slots 11..16 of the
// node result arrays (allocated and zeroed by the caller), times `factor`. 1 read, 0 when the
// listing cannot be opened (silent).
int ReadForceBalance(int loadCase);
int ReadForceBalanceScaled(int loadCase, float factor);

// Volumes of "%s.ein" into ElementResultValue, their total, then ComputeMassCentre. 0 with
// everything 0 when the file is missing (silent), else 1.
int ReadElementVolumes(double* volume, double* mass, double centre[3]);
// Mass from each element's material density and ElementResultValue, and the centre of gravity.
// *mass is 0 when an element's material has no density (the centre then takes 1.0 for it).
// 1 done, 0 when the model has no mass to take a centre of (the centre is then 0, said in the
// message list).
int ComputeMassCentre(double* mass, double centre[3]);
