// The closing sections of the analysis input file: "*CURVE" (time curves, material
// temperature curves, response spectra), "*INITIAL" and the "*PDISP" displacements of a
// dynamic stress run.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "properties/BcStore.h"
#include "properties/Material.h"
#include "results/ResultStore.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

namespace {

// Turns stored curves, initial conditions and one step of a dynamic result into text lines of the
// analysis input file. The curve section runs the time, material and spectrum writers in that
// order and judges success by the stream alone, while the initial and prescribed-displacement
// sections stand on their own. Text goes out through one helper that flushes after every write.
// The displacement section reads everything it needs from the result file before it prints its
// first line, so a failed read leaves no half-written section.
void Put(FILE* file, const char* text) {
  std::fputs(text, file);
  std::fflush(file);
}

// Pairs as pieces of the given form, three to a line, the remainder as a last line.
void WritePairs(FILE* file, const char* form, const float* x, const float* y, int count) {
  std::string text;
  char piece[80];
  for (int k = 0; k < count; ++k) {
    std::snprintf(piece, sizeof piece, form, double(x[k]), double(y[k]));
    text += piece;
    // Seven pairs come out as lines of 3, 3 and 1. The second test closes a short last line
    // without adding an empty one when the count is a multiple of three, and a count of 0 writes
    // nothing.
    if (k % 3 == 2 || k + 1 == count) {
      text += "\n";
      Put(file, text.c_str());
      text.clear();
    }
  }
}

// Bounds a stored count to 0 to CurvePairCapacity, so the pair loops stay inside the fixed arrays
// of a record even when the count is damaged.
int PairCount(int32_t n) { return n < 0 ? 0 : n > CurvePairCapacity ? CurvePairCapacity : n; }

void NotWritten(const char* what, int number, int limit) {
  char text[128];
  std::snprintf(text, sizeof text, "The %s %d is over %d and is not written.", what, number, limit);
  PrintMessage(text);
}

void WriteMaterialCurves(FILE* file, const char* word, int specificHeat) {
  char line[64];
  for (int g = 0; MaterialTable && g < MaterialCount; ++g) {
    const MaterialRecord& m = MaterialTable[g];
    const int pairs = PairCount(specificHeat ? m.SpecificHeatPairs : m.ConductivityPairs);
    // A single pair gives no variation with temperature, so a material needs at least two pairs to
    // get a block.
    if (pairs <= 1) continue;
    std::snprintf(line, sizeof line, "%s %d %d\n", word, g + 1, pairs);
    Put(file, line);
    if (specificHeat)
      WritePairs(file, " %g %g", m.SpecificHeatTemperatures, m.SpecificHeats, pairs);
    else
      WritePairs(file, " %g %g", m.ConductivityTemperatures, m.Conductivities, pairs);
  }
}

}  // namespace

int WriteTimeCurves(FILE* file, int* blocks) {
  *blocks = 0;
  if (!TimeCurveTable || TimeCurveCount < 1) return 0;
  char line[200];
  // The count is held to the table's capacity, since it bounds the index below.
  const int count = TimeCurveCount < TimeCurveCapacity ? TimeCurveCount : TimeCurveCapacity;
  for (int i = 0; i < count; ++i) {
    const LoadCurveRecord& c = TimeCurveTable[i];
    if (c.Mark != TimeCurveMark) continue;
    // A number outside 1 to 30 is reported and skipped before the header is written, so neither a
    // stray header nor a counted block is left behind.
    if (c.Number < 1 || c.Number > EngineTimeCurveLimit) {
      NotWritten("time curve", c.Number, EngineTimeCurveLimit);
      continue;
    }
    std::snprintf(line, sizeof line, "#TIME %d %d %d\n", c.Number, c.Type, c.PairCount);
    Put(file, line);
    ++*blocks;
    // Type 1 keeps seven parameters in X and leaves Y unused. They go on one line, each followed
    // by a comma; the other types are written as X,Y pairs.
    if (c.Type == 1) {
      int n = 0;
      for (int k = 0; k < 7; ++k)
        n += std::snprintf(line + n, sizeof line - n, "%g, ", double(c.X[k]));
      Put(file, line);
      Put(file, "\n");
    } else {
      WritePairs(file, "%g,%g,", c.X, c.Y, PairCount(c.PairCount));
    }
  }
  return *blocks > 0 ? 1 : 0;
}

// Spectra keep their own numbers: the engine numbers its spectra 1 and 2 apart from the time
// curves, so the count of time-curve blocks does not shift them.
int WriteSpectrumCurves(FILE* file, int timeBlocks) {
  (void)timeBlocks;
  if (!SpectrumCurveTable || SpectrumCurveCount < 1) return 0;
  char line[96];
  int written = 0;
  const int count =
      SpectrumCurveCount < SpectrumCurveCapacity ? SpectrumCurveCount : SpectrumCurveCapacity;
  for (int i = 0; i < count; ++i) {
    const LoadCurveRecord& c = SpectrumCurveTable[i];
    if (c.Mark != SpectrumCurveMark) continue;
    // Only spectrum numbers 1 and 2 pass; the others are reported and leave no lines.
    if (c.Number < 1 || c.Number > EngineSpectrumLimit) {
      NotWritten("spectrum curve", c.Number, EngineSpectrumLimit);
      continue;
    }
    std::snprintf(line, sizeof line, "#SPECTRUM %d %d %g\n", c.Number, c.PairCount,
                  double(c.Damping));
    Put(file, line);
    WritePairs(file, " %g %g", c.X, c.Y, PairCount(c.PairCount));
    ++written;
  }
  return written > 0 ? 1 : 0;
}

// The "*CURVE" line is written even when no curve follows. The results of the inner writers are
// ignored because having no curves of a kind is normal.
int WriteCurveSection(FILE* file) {
  if (!file) return 0;
  Put(file, "*CURVE\n");
  int blocks = 0;
  WriteTimeCurves(file, &blocks);
  if (ControlRecord.TemperatureCurve) {
    WriteMaterialCurves(file, "#TEMPH", 0);
    WriteMaterialCurves(file, "#TEMPC", 1);
  }
  WriteSpectrumCurves(file, blocks);
  return std::ferror(file) ? 0 : 1;
}

int WriteInitialSection(FILE* file) {
  if (!file || !InitialConditionTable || InitialConditionCount < 1) return 0;
  Put(file, "*INITIAL\n");
  static const char* const headers[4] = {"#DISPLACEMENT\n", "#VELOCITY\n", "#ACCELERATION\n",
                                         "#TEMPERATURE\n"};
  std::vector<int32_t> nodes;
  char line[160];
  // One pass over the whole table per kind gathers records of the same kind under one header,
  // whatever their order in the table. This relies on the four kind values being consecutive and
  // in the order of the headers array.
  for (int pass = 0; pass < 4; ++pass) {
    const int kind = InitialKindDisplacement + pass;
    int headed = 0;
    for (int32_t i = 0; i < InitialConditionCount; ++i) {
      const InitialConditionRecord& e = InitialConditionTable[i];
      if (e.Kind != kind || e.OwnIndex < 0 || e.EntityIndex < 0) continue;
      EntityNodes(e.EntityType, e.EntityIndex, nodes);
      for (int32_t n : nodes) {
        // Only a whole-part record passes over de-activated nodes; a record on any other entity
        // writes a line for each node it yields.
        if (e.EntityType == BcEntityWholePart && NodeFlagTable && NodeFlagTable[n].Deactivated == 1)
          continue;
        // The header waits for the first node that is really written, so a kind without nodes
        // leaves no empty block.
        if (!headed) {
          Put(file, headers[pass]);
          headed = 1;
        }
        const float* v = kind == InitialKindDisplacement ? e.Displacement
                         : kind == InitialKindVelocity   ? e.Velocity
                                                         : e.Acceleration;
        if (kind == InitialKindTemperature)
          std::snprintf(line, sizeof line, "%d,%g\n", n + 1, double(e.Temperature));
        else
          std::snprintf(line, sizeof line, "%d,%g,%g,%g\n", n + 1, double(v[0]), double(v[1]),
                        double(v[2]));
        Put(file, line);
      }
    }
  }
  return std::ferror(file) ? 0 : 1;
}

int WritePrescribedDisp(FILE* file) {
  if (!file || AnalysisType != AnalysisDynaStress) return 0;
  const int step = ControlRecord.StressStep - 1;
  char why[160];
  std::snprintf(why, sizeof why,
                "*PDISP is left out of the analysis input file: no dynamic result of time step %d "
                "can be read.",
                step + 1);
  ResultFileHandle f{};
  if (!OpenResultFile("dys", &f)) {
    PrintMessage(why);
    return 0;
  }
  ResultFileHeader h{};
  int ok = ReadResultHeader(&f, &h);
  // These header words give the node count, the number of equations and the byte offset of the
  // first stored step. They are checked before they size the buffers and form file offsets.
  const int64_t nodes = h.Word[0], neq = h.Word[5], first = h.Word[8];
  ok = ok && nodes >= 1 && nodes <= NodeCount && neq >= 1 && step >= 0 &&
       step < DynamicStoredSteps(h, f.Size);
  std::vector<int32_t> table;
  std::vector<double> vector;
  if (ok) {
    table.assign(static_cast<std::size_t>(6 * nodes), 0);
    vector.assign(static_cast<std::size_t>(neq), 0.0);
    // The table holds six 4-byte equation numbers per node, hence 24 bytes a node. Each step holds
    // three vectors of neq doubles and only the first is read: with neq 100 and StressStep 3, step
    // is 2 and the read starts at first + 4800.
    ok = ReadResultBytes(&f, 41, table.data(), 24 * nodes) &&
         ReadResultBytes(&f, first + 8 * neq * 3 * int64_t(step), vector.data(), 8 * neq);
  }
  CloseResultFile(&f);
  if (!ok) {
    PrintMessage(why);
    return 0;
  }
  Put(file, "*PDISP \n");
  std::string line;
  char piece[40];
  for (int64_t n = 0; n < nodes; ++n) {
    std::snprintf(piece, sizeof piece, "%d,", static_cast<int>(n + 1));
    line = piece;
    for (int k = 0; k < 6; ++k) {
      const int32_t eq = table[static_cast<std::size_t>(6 * n + k)];
      // Equation numbers are 1-based. A number outside 1 to neq has no entry in the vector, so
      // that direction is written as zero.
      if (eq >= 1 && eq <= neq) {
        std::snprintf(piece, sizeof piece, "%e,", vector[static_cast<std::size_t>(eq - 1)]);
        line += piece;
      } else {
        line += "0.0,";
      }
    }
    line += "\n";
    Put(file, line.c_str());
  }
  return std::ferror(file) ? 0 : 1;
}

