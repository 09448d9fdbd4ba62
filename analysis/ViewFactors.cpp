// Surface-to-surface radiation view factors: the radiation lines of each receiving element
// face, the face pairs it sees, the text report and the binary file for the engine.
#include "analysis/ViewFactors.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "analysis/EngineStart.h"
#include "analysis/InputBc.h"
#include "mesh/MeshPrimitives.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Turns surface radiation records into input lines for each receiving face and into pair factors
// between receiving and emitting faces. ViewFactorSetup must run first: it allocates the shared
// tables, opens the text report and sets ViewFactorsPresent. WriteRadiationFaceLines then writes
// one line per receiving face and, while that flag is set, passes the face to ComputeViewFactors,
// which appends to FacePairBlock and records the range in ElementFaceIndex. WriteViewFactorFile
// saves both tables in binary form and releases everything, so another run needs a new setup.
int ViewFactorsPresent = 0;
// Number of slots in ElementFaceIndex, fixed at setup; ComputeViewFactors rejects element numbers
// at or above it.
int32_t ViewFactorElementCount = 0;
int32_t FacePairCount = 0;
FacePairRecord* FacePairBlock = nullptr;
ElementFaceIndexRecord* ElementFaceIndex = nullptr;

namespace {

// Open from a successful setup until ReleaseViewFactors; the writers test it for null before each
// use.
FILE* Report = nullptr;
// A full block is reported once per input file, and then no file is written.
int BlockOverflow = 0;
// An emitting element without a face of three or four corners is reported once.
int OddFaceReported = 0;

struct P3 {
  double X, Y, Z;
};

P3 NodePoint(int32_t n) {
  return {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z};
}

double Distance(const P3& a, const P3& b) {
  return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
}

// Area of a triangle from its side lengths: x = (a^2 + b^2 - c^2) / 2a, area = a sqrt(b^2 - x^2) / 2.
double TriangleArea(const P3& p, const P3& q, const P3& r) {
  // For sides a = 3, b = 4 and c = 5, x is (9 + 16 - 25) / 6 = 0, the squared height is 16 and the
  // area is 3 * 4 / 2 = 6.
  const double a = Distance(p, q), b = Distance(p, r), c = Distance(q, r);
  if (a <= 0.0) return 0.0;
  const double x = (a * a + b * b - c * c) / (2.0 * a);
  const double h2 = b * b - x * x;
  // Rounding on a nearly flat triangle can make the squared height slightly negative, so this test
  // keeps a NaN out of the area.
  return h2 > 0.0 ? a * std::sqrt(h2) / 2.0 : 0.0;
}

// Triangles (1, 2, 3) and, for four corners, (1, 3, 4).
double FaceArea(const P3* p, int n) {
  double area = TriangleArea(p[0], p[1], p[2]);
  if (n == 4) area += TriangleArea(p[0], p[2], p[3]);
  return area;
}

// Node numbers are zero-based here, so NodeCount itself is already out of range.
int NodeValid(int32_t n) { return NodeTable && n >= 0 && n < NodeCount; }

// Corner nodes of an element face on `surface` for the view factors: the engine's face, the
// corners (3 or 4) into out; -1 when the element has no such face.
int RadiatingFace(int32_t e, int surface, int32_t* out, int* n) {
  // The caller may use the corners only when the result is not -1: a bad node can end the loop
  // after part of out is filled, while the corner count is still 0.
  int corners = 0, own = 0;
  const int face = SurfaceElementFace(e, surface, 0, &corners, &own);
  *n = 0;
  if (face < 0) return -1;
  int nodes[8] = {};
  const ElementRecord& r = ElementTable[e];
  // Only tetra and brick elements pass on the face selector obtained from SurfaceElementFace;
  // other types ask for 0.
  const int count = FaceNodes(nodes, e, (r.TypeCode == ElementTypeTetra || r.TypeCode == ElementTypeBrick) ? own : 0);
  if (count != 3 && count != 4) return -1;
  for (int k = 0; k < count; ++k) {
    if (!NodeValid(nodes[k])) return -1;
    out[k] = nodes[k];
  }
  *n = count;
  return face;
}

void CloseReport() {
  if (Report) std::fclose(Report);
  Report = nullptr;
}

// Safe to repeat, since the pointers become null and free accepts null. Clearing
// ViewFactorsPresent with them stops later calls from reaching freed tables.
void FreeTables() {
  std::free(FacePairBlock);
  std::free(ElementFaceIndex);
  FacePairBlock = nullptr;
  ElementFaceIndex = nullptr;
  FacePairCount = 0;
  ViewFactorElementCount = 0;
  ViewFactorsPresent = 0;
}

std::string ProgramFolderFile(const char* name) {
  return ProgramFolder[0] ? os::JoinPath(HandOffFolder(), name) : std::string(name);
}

}  // namespace

// Returns 1 only when pairs will be collected. After a 0 the flag stays clear, so
// WriteRadiationFaceLines still writes its input lines but computes no factors.
int ViewFactorSetup() {
  ReleaseViewFactors();
  BlockOverflow = 0;
  OddFaceReported = 0;
  if (AnalysisType != AnalysisThermal || !BcLoadTable) return 0;
  int any = 0;
  for (int32_t r = 0; r < BcLoadCount && !any; ++r)
    any = BcLoadTable[r].Kind == BcKindSurfaceRadiation && BcLoadTable[r].Reserved != BcRecordSkipped;
  if (!any) return 0;
  const int32_t elements = ElementCount > 0 ? ElementCount : 0;
  FacePairBlock = static_cast<FacePairRecord*>(std::calloc(FacePairCapacity, sizeof(FacePairRecord)));
  // At least one slot is requested, so a null result means failed allocation even for an empty
  // model. Zeroed slots give faces that are never computed a pair count of 0.
  ElementFaceIndex = static_cast<ElementFaceIndexRecord*>(
      std::calloc(elements > 0 ? elements : 1, sizeof(ElementFaceIndexRecord)));
  if (!FacePairBlock || !ElementFaceIndex) {
    FreeTables();
    return 0;
  }
  ViewFactorsPresent = 1;
  ViewFactorElementCount = elements;
  FacePairCount = 0;
  std::string path = std::string(FixedDataFolder[0] ? FixedDataFolder : ".") + "/" + ViewFactorReportName;
  Report = std::fopen(path.c_str(), "w");
  if (!Report) {
    ui::ShowMessageBox(MainWindow, "VIEW Factor", "No View factor is Calculated");
    FreeTables();
    return 0;
  }
  std::fputs("### View factor Result = Emis * View_factor * (Elem2 Area/Elem1 Area) * 5.67E-8\n", Report);
  std::fputs("### Elem1 receives from all Elem2\n\n", Report);
  return 1;
}

// Returns 1 even for an invalid surface, which simply yields no lines. The result of
// ComputeViewFactors is ignored, so a full pair block does not interrupt the input file.
int WriteRadiationFaceLines(FILE* file, int record) {
  const BcLoadRecord& rec = BcLoadTable[record];
  const int32_t surface = rec.ReceivingSurface;
  if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) return 1;
  std::vector<int32_t> elements;
  EntityElements(BcEntitySurface, surface, elements);
  char line[96];
  for (int32_t e : elements) {
    int32_t corners[4] = {};
    int n = 0;
    const int face = RadiatingFace(e, surface, corners, &n);
    if (face < 0) continue;
    // Element and face are zero-based in memory and one-based in the text: element 0, face 2 is
    // written as "1,3".
    std::snprintf(line, sizeof line, "%d,%d,%g,%g\n", e + 1, face + 1, double(StefanBoltzmann), -1.0);
    std::fputs(line, file);
    std::fflush(file);
    if (ViewFactorsPresent) {
      int c[4];
      for (int k = 0; k < n; ++k) c[k] = corners[k];
      ComputeViewFactors(e, face, c, n, record);
    }
  }
  return 1;
}

int ComputeViewFactors(int32_t e, int face, const int* corners, int n, int record) {
  if (!ViewFactorsPresent || !FacePairBlock || !ElementFaceIndex || e < 0 || e >= ViewFactorElementCount ||
      face < 0 || face > 5 || (n != 3 && n != 4))
    return 0;
  const BcLoadRecord& rec = BcLoadTable[record];
  ElementFaceIndexRecord& slot = ElementFaceIndex[e];
  // The pairs of one face lie next to each other in the block. With 12 pairs stored before and 3
  // added, Start is 12 and Count is 3, covering entries 12 to 14.
  slot.Start[face] = FacePairCount;
  P3 p1[4];
  P3 centre{0, 0, 0};
  for (int k = 0; k < n; ++k) {
    p1[k] = NodePoint(corners[k]);
    // The mean of the corners is the single viewpoint from which the whole receiving face sees
    // each emitter.
    centre.X += p1[k].X / n, centre.Y += p1[k].Y / n, centre.Z += p1[k].Z / n;
  }
  const double a1 = FaceArea(p1, n);
  if (Report) {
    std::fprintf(Report, "Elem1  \t%d  \tface  \t%d (area = %g) receives from:\n", e + 1, face + 1, a1);
    std::fputs("Index\tElem2\tFace\tEmis  \t\tView_factor  \tElem2 Area  \tResult\n", Report);
  }
  int32_t pairs = 0;
  // The count is clamped to the slots of the record, so the loop cannot read past its arrays.
  const int emitting = rec.EmittingCount < 0 ? 0
                       : (rec.EmittingCount > SurfaceRadiationSlots ? SurfaceRadiationSlots : rec.EmittingCount);
  std::vector<int32_t> elements;
  for (int j = 0; j < emitting; ++j) {
    const int32_t s = rec.EmittingSurfaces[j];
    if (!SurfaceTable || s < 0 || s >= SurfaceCount) continue;
    EntityElements(BcEntitySurface, s, elements);
    double emissivity = rec.Emissivities[j];
    if (!(emissivity >= 0.0)) emissivity = 0.0;   // also a NaN
    if (emissivity > 1.0) emissivity = 1.0;
    for (int32_t e2 : elements) {
      int32_t c2[4] = {};
      int n2 = 0;
      const int face2 = RadiatingFace(e2, s, c2, &n2);
      if (face2 < 0) {
        if (!OddFaceReported) {
          char text[120];
          std::snprintf(text, sizeof text,
                        "The element %d has no face of 3 or 4 corners on surface %d: it gets no view factor.", e2 + 1,
                        s + 1);
          PrintMessage(text);
          OddFaceReported = 1;
        }
        continue;
      }
      if (FacePairCount >= FacePairCapacity) {
        if (!BlockOverflow)
          ui::ShowMessageBox(MainWindow, "Over Limitation",
                             "The radiation needs more than 200000 face pairs: no view factor file is written.");
        BlockOverflow = 1;
        // The pairs already stored for this face are still counted, which keeps Start and Count
        // consistent with the block.
        slot.Count[face] = pairs;
        return 0;
      }
      P3 p2[4];
      for (int k = 0; k < n2; ++k) p2[k] = NodePoint(c2[k]);
      const double a2 = FaceArea(p2, n2);
      // The emitting corners projected onto the unit sphere about the receiving centre.
      P3 u[4];
      for (int k = 0; k < n2; ++k) {
        const double d = Distance(p2[k], centre);
        // A corner lying on the centre has no direction; the zero vector avoids a division by
        // zero.
        u[k] = d > 0.0 ? P3{(p2[k].X - centre.X) / d, (p2[k].Y - centre.Y) / d, (p2[k].Z - centre.Z) / d}
                       : P3{0, 0, 0};
      }
      const double f = FaceArea(u, n2) * double(0.15915494f);
      // With emissivity 0.8, f 0.1, a2 = 2 and a1 = 4, the result is 0.04 times the
      // Stefan-Boltzmann constant. A receiving face without area gets 0 instead of a division by
      // zero.
      const double result = a1 > 0.0 ? emissivity * f * a2 * double(StefanBoltzmann) / a1 : 0.0;
      if (Report)
        std::fprintf(Report, "%d\t%d\t%d\t%f, \t%12.5E, \t%12.5E, \t%12.5E\n", pairs + 1, e2 + 1, face2 + 1,
                     emissivity, f, a2, result);
      FacePairRecord& pr = FacePairBlock[FacePairCount++];
      pr = FacePairRecord{};
      pr.NodeCount = static_cast<uint8_t>(n2);
      // Node numbers go into the binary record zero-based, unlike the one-based numbers of the
      // report.
      for (int k = 0; k < n2; ++k) pr.Nodes[k] = c2[k];
      pr.Factor = static_cast<float>(result);
      ++pairs;
    }
  }
  slot.Count[face] = pairs;
  if (Report) std::fputs("\n", Report);
  return 1;
}

// Having nothing to write counts as success; 0 means that opening, writing, closing or renaming
// failed.
int WriteViewFactorFile() {
  const std::string path = ProgramFolderFile(ViewFactorFileName);
  int ok = 1;
  if (ViewFactorsPresent && FacePairCount > 0 && !BlockOverflow) {
    // The data goes to a scratch file that takes the final name only once complete, so a
    // half-written file never appears under that name.
    const std::string scratch = path + ".part";
    FILE* f = std::fopen(scratch.c_str(), "wb");
    ok = f != nullptr;
    if (f) {
      // File order is the two counts, then all pairs, then one index record per element; a reader
      // needs the counts to find where the index starts.
      const int32_t counts[2] = {FacePairCount, ViewFactorElementCount};
      ok = std::fwrite(counts, sizeof counts, 1, f) == 1;
      ok = ok && std::fwrite(FacePairBlock, sizeof(FacePairRecord), FacePairCount, f) == size_t(FacePairCount);
      if (ViewFactorElementCount > 0)
        ok = ok && std::fwrite(ElementFaceIndex, sizeof(ElementFaceIndexRecord), ViewFactorElementCount, f) ==
                       size_t(ViewFactorElementCount);
      // The close comes first in the expression so that it also runs after a failed write, and its
      // own result catches data that could not be flushed.
      ok = (std::fclose(f) == 0) && ok;
    }
    if (ok) ok = std::rename(scratch.c_str(), path.c_str()) == 0;
    if (!ok) {
      std::remove(scratch.c_str());
      PrintMessageValue("Error: cannot write file ", ViewFactorFileName);
    }
  } else {
    // The engine must not find the factors of an earlier model.
    std::remove(path.c_str());
  }
  ReleaseViewFactors();
  return ok;
}

int ReleaseViewFactors() {
  CloseReport();
  FreeTables();
  return 1;
}
