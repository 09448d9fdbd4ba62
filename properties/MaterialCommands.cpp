// The material commands: the target list (MTGID), the define and modify commands, the
// temperature curves, the removal of a material reference, the undo of both property tables,
// and the composers that build these lines from the dialogs.
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/ui.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialLibrary.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"

// Material groups are created, changed and dropped here by text command lines; the dialog flows
// reach the material table only by composing such lines and running them. MTGID lines collect
// targets in the pending list. MPROP or MC1PROP then checks them, clears the record just past the
// counted groups and points the targets at it. The following lines fill further constant slots of
// that same record, and only the last one, CMPROP or MC4PROP, raises MaterialCount, so the order
// of the lines matters. Modify lines address a group by its 1-based number and leave the
// references alone.
int32_t PendingEntityList[PendingEntitySlots];
// Set to the position operand of the latest MTGID line, and passed on by the composers as the
// entity count of MPROP and MC1PROP.
int32_t PendingEntityCount = 0;
int32_t PendingEntityKind = 0;
// MC1PROP has no name operand and takes the name from here, so the orthotropic composer fills it
// before its first line runs.
char PendingMaterialName[MaterialNameSize];
int MaterialSource = 1;

// Touches only the words that feed the next definition; the material table and its count stay as
// they are.
void ResetMaterialState()
{
    std::memset(PendingEntityList, 0, sizeof PendingEntityList);
    PendingEntityCount = 0;
    PendingEntityKind = 0;
    PendingMaterialName[0] = '\0';
    MaterialSource = 1;
}

int MprLimitMessage()
{
    ShowMessage(272);
    return 1;
}

int MaterialRefIndex(int16_t w)
{
    // The word 0xFFFF reads as -1 in int16_t, so the sign test catches "none". The upper test also
    // hides a reference to a group still being defined: with MaterialCount 2, word 2 gives -1
    // until the closing line raises the count to 3.
    return w >= 0 && w < MaterialCount ? w : -1;
}

int BlanksToUnderscores(char* name)
{
    if (!name) return 1;
    for (char* p = name; *p; ++p) {
        // The cast keeps characters above 127 intact: where char is signed they would be negative
        // and pass the test for control characters below 32.
        unsigned char c = static_cast<unsigned char>(*p);
        // Each character is replaced one for one, so the length never changes: "Steel, A36"
        // becomes "Steel__A36".
        if (c == ' ' || c == ',' || c == ';' || c < 32 || c == 127) *p = '_';
    }
    return 1;
}

int MakeLineName(char* out, int outSize, const char* name)
{
    // Working in a local copy leaves `out` untouched on refusal and lets `name` and `out` be the
    // same buffer. A null name is treated as an empty one and accepted.
    char safe[DialogTextSize];
    std::snprintf(safe, sizeof safe, "%s", name ? name : "");
    BlanksToUnderscores(safe);
    const std::size_t len = std::strlen(safe);
    // 19 characters pass and 20 are refused. The second test leaves room for the terminator, which
    // the copy below includes with len + 1.
    if (len > static_cast<std::size_t>(MaterialLineNameLimit) ||
        len >= static_cast<std::size_t>(outSize)) {
        char text[MessageBufferSize];
        std::snprintf(text, sizeof text,
                      "The material name %s is too long: at most %d characters. Try again!", safe,
                      MaterialLineNameLimit);
        PrintMessage(text);
        return 0;
    }
    std::memcpy(out, safe, len + 1);
    return 1;
}

namespace {

// The lower bound is -FLT_MAX because FLT_MIN is the smallest positive normal float, which would
// shut out zero and negative values.
constexpr double FloatLow = -FLT_MAX;
constexpr double FloatHigh = FLT_MAX;

int GetF(float* out, double def, const char* label)
{
    return GetFloatArg(out, def, FloatLow, FloatHigh, label, 0);
}

// Runs a composed line; 0 when it did not fit its buffer or was refused.
int RunLine(const char* line, int written, int size)
{
    // snprintf returns the length it wanted to write, so a result equal to the size already means
    // a cut line. With a 64-byte buffer 63 characters run and 64 do not; a shortened line could
    // otherwise run with an operand missing or clipped.
    if (written < 0 || written >= size) return 0;
    return RunCommand(line);
}

int EntityMissing(const char* kind, int index)
{
    char text[96];
    // Indices are 0-based inside and 1-based in messages. Widening before adding 1 keeps the sum
    // from overflowing for the largest int.
    std::snprintf(text, sizeof text, "Error: The %s %lld does not exist.", kind,
                  static_cast<long long>(index) + 1);
    PrintMessage(text);
    // Returning 0 lets callers report and refuse in one return statement.
    return 0;
}

// The targets of a defining command must exist before anything is written.
int CheckTargets(int type, int n)
{
    for (int i = 0; i < n; ++i) {
        // The pending list holds indices that MTGID checked only against a fixed range, so they
        // are compared here with the current table counts. Whole-part definitions match none of
        // the three tests and pass whatever the list holds.
        int e = PendingEntityList[i];
        if (type == AssignSurfaces && (e < 0 || e >= SurfaceCount)) return EntityMissing("surface", e);
        if (type == AssignVolumes && (e < 0 || e >= VolumeCount)) return EntityMissing("volume", e);
        if (type == AssignCurves && (e < 0 || e >= CurveCount)) return EntityMissing("curve", e);
    }
    return 1;
}

// Every surface of a volume's surface list.
template <class F>
void ForVolumeSurfaces(int v, F f)
{
    const VolumeRecord& vol = VolumeTable[v];
    // The stored count is capped at the slots the record has, so a larger value cannot run the
    // loop past the Surfaces array.
    int n = vol.SurfaceCount < VolumeSurfaceSlots ? vol.SurfaceCount : VolumeSurfaceSlots;
    for (int k = 0; k < n; ++k) {
        int s = vol.Surfaces[k];
        // Tested against the table's capacity, not the current surface count: the rule kept here
        // is that `f` gets an index inside the array.
        if (s >= 0 && s < SurfaceCapacity) f(s);
    }
}

// The references of the targets and the record's target fields.
void AssignMaterial(MaterialRecord& r, int type, int n, int g)
{
    // References are 16-bit words holding the 0-based group index, the form MaterialRefIndex reads
    // back.
    const int16_t w = static_cast<int16_t>(g);
    if (type == AssignWholePart) {
        for (int i = 0; i < CurveCount; ++i) CurveTable[i].MaterialGroup = w;
        for (int i = 0; i < SurfaceCount; ++i) SurfaceTable[i].MaterialGroup = w;
        for (int i = 0; i < VolumeCount; ++i) VolumeTable[i].MaterialGroup = w;
        // A part without surfaces still gets its whole-part reference in surface slot 0.
        // ExecDmprop clears that slot under the same condition, so the two must change together.
        if (SurfaceCount == 0) SurfaceTable[0].MaterialGroup = w;
    } else if (type == AssignSurfaces || type == AssignVolumes || type == AssignCurves) {
        for (int i = 0; i < n; ++i) {
            int e = PendingEntityList[i];
            // The list is copied into the record because the pending list is shared and the next
            // MTGID lines overwrite it. The callers limit n to MaterialEntitySlots, which keeps i
            // inside Entities.
            r.Entities[i] = e;
            if (type == AssignSurfaces) SurfaceTable[e].MaterialGroup = w;
            if (type == AssignCurves) CurveTable[e].MaterialGroup = w;
            if (type == AssignVolumes) {
                VolumeTable[e].MaterialGroup = w;
                // A volume hands its group on to its surfaces, replacing what they referred to
                // before. If two listed volumes share a surface, the later one in the list wins.
                ForVolumeSurfaces(e, [w](int s) { SurfaceTable[s].MaterialGroup = w; });
            }
        }
    }
    r.EntityCount = n;
    r.AssignmentType = static_cast<uint8_t>(type);
    // Stores the model dimension in force at definition, so the record keeps it if the model
    // changes later.
    r.ModelKind = static_cast<uint8_t>(MaterialServices.ModelDimension());
}

// Returns 1 when there is no room, so callers refuse on a true result. It has to run before
// NewGroup, whose index would otherwise lie past the table.
int TableFull()
{
    if (MaterialCount < MaterialCapacity) return 0;
    MprLimitMessage();
    return 1;
}

// The record just past the counted groups. It stays the same one until RaiseCount runs, which is
// how separate command lines build up one group; a repeated first line simply starts that record
// again.
MaterialRecord& NewGroup() { return MaterialTable[MaterialCount]; }

void CopyName(MaterialRecord& r, const char* name)
{
    // Names longer than the field are cut to 102 characters plus the terminator.
    std::snprintf(r.Name, sizeof r.Name, "%s", name);
}

// Reads `count` float operands into constants starting at `first` (0-based slot). `defaults`
// gives each operand's default; a negative default index k < 0 means "the value of operand -k-1".
struct FloatOperand {
    const char* Label;
    double Default;
    // Has to name an operand earlier in the same table, because its value must already have been
    // read when it serves as the default.
    int SameAs;   // -1 none, else the operand whose value is the default
};

// Operands are read in table order, and one with SameAs set takes an earlier result as its
// default. In Ortho1, an EX of 200 followed by an omitted EY gives EY 200 as well, since EY refers
// to operand 0. A refused operand ends the read, and callers store nothing until all have been
// read.
template <int N>
int ReadConstants(float (&out)[N], const FloatOperand (&ops)[N])
{
    for (int i = 0; i < N; ++i) {
        double def = ops[i].SameAs >= 0 ? out[ops[i].SameAs] : ops[i].Default;
        if (!GetF(&out[i], def, ops[i].Label)) return 0;
    }
    return 1;
}

int RaiseCount(const char* format)
{
    // Raised before the message is built, so the new count is also the group's 1-based number: the
    // first group takes the count from 0 to 1 and is reported as 1.
    ++MaterialCount;
    char text[96];
    std::snprintf(text, sizeof text, format, MaterialCount);
    PrintMessage(text);
    return 1;
}

int GetGroupNumber(int* number, const char* label)
{
    // The upper bound is the table's capacity, not MaterialCount, so the number is only certain to
    // lie inside the array.
    return GetIntArg(number, 1, 1, MaterialCapacity, label, 0);
}

// Clears the curve of a group (pairs of one of the two temperature curves).
int ExecTemperatureCurve(int which)
{
    int group = 0, count = 0, position = 0;
    float temperature = 0.0f, value = 0.0f;
    // One line stores one pair: group, total pairs, 0-based position, temperature, value. For
    // example "TKCURVE 2 3 0 20 45" gives group 2 a count of 3 and puts 20 and 45 in position 0.
    // All operands are read before the record is touched.
    if (!GetIntArg(&group, 1, 1, MaterialCapacity, "Material group number =", 0)) return 0;
    if (!GetIntArg(&count, 0, 0, MaterialCurvePairs, "No. of data pair =", 0)) return 0;
    // Positions end at 299 because the curve arrays have 300 slots, while the count itself may be
    // 300.
    if (!GetIntArg(&position, 0, 0, MaterialCurvePairs - 1, "i", 0)) return 0;
    if (!GetF(&temperature, 0.0, "Time")) return 0;
    if (!GetF(&value, 0.0, "Value")) return 0;
    MaterialRecord& r = MaterialTable[group - 1];
    if (which == 1) {
        // The count is replaced by each line, so all lines of one curve have to carry the same
        // total.
        r.ConductivityPairs = count;
        r.ConductivityTemperatures[position] = temperature;
        r.Conductivities[position] = value;
    } else {
        r.SpecificHeatPairs = count;
        r.SpecificHeatTemperatures[position] = temperature;
        r.SpecificHeats[position] = value;
    }
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Executors

int ExecMtgid()
{
    int kind = 1, position = 0, entity = 0;
    if (!GetIntArg(&kind, 1, 1, 100, "Geometry type", 0)) return 0;
    // Position 100 is allowed although a record holds 100 entities, numbered 0 to 99; the list has
    // one slot more for it.
    if (!GetIntArg(&position, 0, 0, PendingEntitySlots - 1, "index", 0)) return 0;
    if (!GetIntArg(&entity, 0, 0, 100000, "geometry entity id", 0)) return 0;
    PendingEntityKind = kind;
    // The count becomes the position itself, not position + 1. Lines at 0, 1 and 2 leave a count
    // of 2, and a further line at position 3 brings it to 3.
    PendingEntityCount = position;
    PendingEntityList[position] = entity;
    return 1;
}

int ExecMprop()
{
    if (TableFull()) return 0;
    int type = 0, n = 0;
    if (!GetIntArg(&type, 0, 0, 10, "Gprop type 1:whole, 2:Surface, 3: Volume, 4:Curve", 0)) return 0;
    if (!GetIntArg(&n, 0, 0, MaterialEntitySlots, "number of geometry", 0)) return 0;
    float c[4] = {};
    static const FloatOperand ops[4] = {{"Young's modulus EX ", 0.0, -1},
                                        {"Poisson's ratio NUXY ", 0.0, -1},
                                        {"Thermal Expansion ", 0.0, -1},
                                        {"Density ", 0.3, -1}};
    if (!ReadConstants(c, ops)) return 0;
    char name[TokenSize];
    if (!GetStringArg(name, "name", "Material name", 0)) return 0;
    // Comes after the last operand and before the first write, so a refused line leaves the record
    // and the references unchanged.
    if (!CheckTargets(type, n)) return 0;
    const int g = MaterialCount;
    MaterialRecord& r = NewGroup();
    std::memset(&r, 0, sizeof r);   // a fresh group: nothing of an undone one survives
    AssignMaterial(r, type, n, g);
    r.MaterialKind = MaterialIsotropic;
    CopyName(r, name);
    // Slots 0 to 3 are EX, NUXY, thermal expansion and density; CMPROP continues at slot 4.
    // ConstantCount stays 0 from the clearing above, as only MC1PROP sets it.
    for (int i = 0; i < 4; ++i) r.Constants[i] = c[i];
    // The group counts only once CMPROP has given the rest of its constants.
    char text[128];
    std::snprintf(text, sizeof text,
                  "The material property group %d is not complete yet: CMPROP gives its other constants.",
                  g + 1);
    PrintMessage(text);
    return 1;
}

int ExecCmprop()
{
    if (TableFull()) return 0;
    int type = 0;
    // Read to step over its place in the line; the value is not used, since MPROP has already
    // assigned the targets.
    if (!GetIntArg(&type, 0, 0, 10, "Gprop type 1:whole, 2:Surface, 4:Curve", 0)) return 0;
    float c[6] = {};
    static const FloatOperand ops[6] = {{"Thermal Conductivity ", 0.0, -1},
                                        {"Specific Heat ", 0.3, -1},
                                        {"Electric conductivity", 0.3, -1},
                                        {"Seepage permeability ", 0.0, -1},
                                        {"Strain hardening modulus", 0.3, -1},
                                        {"Yield stress in simple tension ", 0.0, -1}};
    if (!ReadConstants(c, ops)) return 0;
    // MaterialCount has not moved since MPROP, so this is the record that line cleared and
    // started. Clearing it again here would lose the name, the targets and the first four
    // constants.
    MaterialRecord& r = NewGroup();
    for (int i = 0; i < 6; ++i) r.Constants[4 + i] = c[i];
    return RaiseCount("The material property group %d is defined.");
}

namespace {

// The orthotropic tables cover the 23 constant slots without a gap: 0 to 5 here, 6 to 11 in
// Ortho2, 12 to 16 in Ortho3 and 17 to 22 in Ortho4. Their lengths and the start slots passed by
// the executors depend on each other.
const FloatOperand Ortho1[6] = {{"Young's modulus EX =", 0.0, -1}, {"Young's modulus EY =", 0.0, 0},
                                {"Young's modulus EZ =", 0.0, 0},  {"Poisson's ratio NUX =", 0.3, -1},
                                {"Poisson's ratio NUY =", 0.0, 3}, {"Poisson's ratio NUZ =", 0.0, 3}};
const FloatOperand Ortho2[6] = {{"Shear modulus GXY =", 0.0, -1},
                                {"Shear modulus GXZ =", 0.0, -1},
                                {"Shear modulus GYZ =", 0.0, -1},
                                {"Thermal Expansion AlphaX", 0.0, -1},
                                {"Thermal Expansion AlphaY", 0.0, 3},
                                {"Thermal Expansion AlphaZ", 0.0, 3}};
const FloatOperand Ortho3[5] = {{"Density ", 1.0, -1},
                                {"Thermal Conductivity KX =", 0.0, -1},
                                {"Thermal Conductivity KY =", 0.0, 1},
                                {"Thermal Conductivity KZ =", 0.0, 1},
                                {"Specific Heat C", 0.0, -1}};
// Differs from Ortho3 only in the density default, which is 0 here and 1 when a group is being
// defined.
const FloatOperand Ortho3Modify[5] = {{"Density ", 0.0, -1},
                                      {"Thermal Conductivity KX =", 0.0, -1},
                                      {"Thermal Conductivity KY =", 0.0, 1},
                                      {"Thermal Conductivity KZ =", 0.0, 1},
                                      {"Specific Heat C", 0.0, -1}};
const FloatOperand Ortho4[6] = {{"Electric Conductivity KEX =", 0.0, -1},
                                {"Electric Conductivity KEY =", 0.0, 0},
                                {"Electric Conductivity KEZ =", 0.0, 0},
                                {"Seepage Permitivity KSX =", 0.0, -1},
                                {"Seepage Permitivity KSY =", 0.0, 3},
                                {"Seepage Permitivity KSZ =", 0.0, 3}};
// Iso1 and Iso2 serve the modify commands; ExecMprop and ExecCmprop hold their own tables with the
// same operands, so a changed label or default has to be made in both places.
const FloatOperand Iso1[4] = {{"Young's modulus EX ", 0.0, -1},
                              {"Poisson's ratio NUXY ", 0.0, -1},
                              {"Thermal Expansion ", 0.0, -1},
                              {"Density ", 0.3, -1}};
const FloatOperand Iso2[6] = {{"Thermal Conductivity ", 0.0, -1},
                              {"Specific Heat ", 0.3, -1},
                              {"Electric conductivity", 0.3, -1},
                              {"Seepage permeability ", 0.0, -1},
                              {"Strain hardening modulus", 0.3, -1},
                              {"Yield stress in simple tension ", 0.0, -1}};

constexpr const char* OrthoTypeLabel = "Gprop type 1:whole, 2:Surface, 4:Curve";

// Used for the middle orthotropic lines: it adds N constants from slot `first` to the record
// MC1PROP began, without clearing it or raising the count.
template <int N>
int WriteConstantsOfNew(const FloatOperand (&ops)[N], int first)
{
    if (TableFull()) return 0;
    int type = 0;
    if (!GetIntArg(&type, 0, 0, 10, OrthoTypeLabel, 0)) return 0;
    float c[N] = {};
    if (!ReadConstants(c, ops)) return 0;
    MaterialRecord& r = NewGroup();
    for (int i = 0; i < N; ++i) r.Constants[first + i] = c[i];
    return 1;
}

// Overwrites N constants from slot `first` of a numbered group. Name, targets and the remaining
// slots keep their values, but an omitted operand takes its table default, not the value the group
// had.
template <int N>
int ModifyConstants(const char* groupLabel, const FloatOperand (&ops)[N], int first)
{
    int group = 1;
    if (!GetGroupNumber(&group, groupLabel)) return 0;
    float c[N] = {};
    if (!ReadConstants(c, ops)) return 0;
    MaterialRecord& r = MaterialTable[group - 1];
    for (int i = 0; i < N; ++i) r.Constants[first + i] = c[i];
    return 1;
}

}  // namespace

int ExecMc1prop()
{
    if (TableFull()) return 0;
    int type = 0, n = 0;
    if (!GetIntArg(&type, 0, 0, 10, OrthoTypeLabel, 0)) return 0;
    if (!GetIntArg(&n, 0, 0, MaterialEntitySlots, "number of geometry", 0)) return 0;
    float c[6] = {};
    if (!ReadConstants(c, Ortho1)) return 0;
    if (!CheckTargets(type, n)) return 0;
    const int g = MaterialCount;
    MaterialRecord& r = NewGroup();
    // Clears whatever an undone or abandoned definition left in this record; the three lines that
    // follow rely on it and only add to it.
    std::memset(&r, 0, sizeof r);
    AssignMaterial(r, type, n, g);
    r.MaterialKind = MaterialOrthotropic;
    r.ConstantCount = OrthotropicConstantCount;
    // A provisional name from the last composed definition; MC4PROP replaces it with its own name
    // operand.
    CopyName(r, PendingMaterialName);
    for (int i = 0; i < 6; ++i) r.Constants[i] = c[i];
    return 1;
}

int ExecMc2prop() { return WriteConstantsOfNew(Ortho2, 6); }
int ExecMc3prop() { return WriteConstantsOfNew(Ortho3, 12); }

int ExecMc4prop()
{
    if (TableFull()) return 0;
    int type = 0;
    if (!GetIntArg(&type, 0, 0, 10, OrthoTypeLabel, 0)) return 0;
    float c[6] = {};
    if (!ReadConstants(c, Ortho4)) return 0;
    char name[TokenSize];
    if (!GetStringArg(name, "name", "Material name", 0)) return 0;
    // Closes the record that MC1PROP began: the last six constants go to slots 17 to 22, and only
    // then does the group become visible through the count.
    MaterialRecord& r = NewGroup();
    for (int i = 0; i < 6; ++i) r.Constants[17 + i] = c[i];
    CopyName(r, name);
    return RaiseCount("The material property of the group %d is defined.");
}

int ExecMmprop() { return ModifyConstants("Input Material Group Number", Iso1, 0); }
int ExecMcmprop() { return ModifyConstants("Input Material Group Number", Iso2, 4); }
int ExecMmc1prop() { return ModifyConstants("Material Group Number", Ortho1, 0); }
int ExecMmc2prop() { return ModifyConstants("Material Group Number", Ortho2, 6); }
int ExecMmc3prop() { return ModifyConstants("Material Group Number", Ortho3Modify, 12); }
int ExecMmc4prop() { return ModifyConstants("Material Group Number", Ortho4, 17); }

int ExecTkcurve() { return ExecTemperatureCurve(1); }
int ExecTccurve() { return ExecTemperatureCurve(2); }

// Drops references only; the group's record and its number remain, so other targets may go on
// using it. Entities are 0-based in the line: "DMPROP,2,4," clears surface 5.
int ExecDmprop()
{
    int type = 1, entity = 0;
    if (!GetIntArg(&type, 1, 1, 4, "Gprop type 1:whole, 2:Surface, 3: Volume, 4:Curve", 0)) return 0;
    if (!GetIntArg(&entity, 0, 0, 100000, "geometry entity id", 0)) return 0;
    char text[96];
    switch (type) {
    case AssignWholePart:
        for (int i = 0; i < CurveCount; ++i) CurveTable[i].MaterialGroup = GroupNone;
        for (int i = 0; i < SurfaceCount; ++i) SurfaceTable[i].MaterialGroup = GroupNone;
        for (int i = 0; i < VolumeCount; ++i) VolumeTable[i].MaterialGroup = GroupNone;
        if (SurfaceCount == 0) SurfaceTable[0].MaterialGroup = GroupNone;
        std::snprintf(text, sizeof text, "%s", "The material of the whole part is removed.");
        break;
    case AssignSurfaces:
        if (entity >= SurfaceCount) return EntityMissing("surface", entity);
        SurfaceTable[entity].MaterialGroup = GroupNone;
        std::snprintf(text, sizeof text, "The material of the surface %d is removed.", entity + 1);
        break;
    case AssignVolumes:
        if (entity >= VolumeCount) return EntityMissing("volume", entity);
        VolumeTable[entity].MaterialGroup = GroupNone;
        // Mirrors AssignMaterial, which gave the volume's surfaces the same group. They are
        // cleared whatever group they refer to now, even one assigned to them separately.
        ForVolumeSurfaces(entity, [](int s) { SurfaceTable[s].MaterialGroup = GroupNone; });
        std::snprintf(text, sizeof text, "The material of the volume %d is removed.", entity + 1);
        break;
    // The operand range is 1 to 4, so only the curve type arrives here.
    default:
        if (entity >= CurveCount) return EntityMissing("curve", entity);
        CurveTable[entity].MaterialGroup = GroupNone;
        std::snprintf(text, sizeof text, "The material of the curve %d is removed.", entity + 1);
        break;
    }
    PrintMessage(text);
    return 1;
}

int ExecMtundo()
{
    if (MaterialCount <= 0) return 0;
    // Only the last group can be dropped, so the remaining groups keep their indices and the
    // references to them stay valid.
    const int g = MaterialCount - 1;
    // Nothing keeps pointing at the dropped index, which the next group would take.
    ClearMaterialRefs(g);
    std::memset(&MaterialTable[g], 0, sizeof(MaterialRecord));
    --MaterialCount;
    char text[64];
    std::snprintf(text, sizeof text, "The material group %d is removed.", g + 1);
    PrintMessage(text);
    if (MaterialCount == 0) ShowMessage(148);
    return 1;
}

int ExecGpundo()
{
    if (GeomPropCount <= 0) return 0;
    const int g = GeomPropCount - 1;
    // The same order as in ExecMtundo: the references go first, because the next geometry property
    // group will take this index.
    ClearGeomPropRefs(g);
    std::memset(&GeomPropTable[g], 0, sizeof(GeomPropRecord));
    --GeomPropCount;
    char text[64];
    std::snprintf(text, sizeof text, "The geometry property group %d is removed.", g + 1);
    PrintMessage(text);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Composers

int DefineIsotropicMaterial()
{
    char name[DialogTextSize];
    float v[10] = {};
    if (MaterialSource == 1) {
        std::snprintf(name, sizeof name, "%s", DialogFieldTable[1].ResultText);
        // Dialog fields 2 to 11 become v[0] to v[9], in the order of constant slots 0 to 9. atof
        // turns text that is not a number into 0.
        for (int i = 0; i < 10; ++i)
            v[i] = static_cast<float>(std::atof(DialogFieldTable[2 + i].ResultText));
        // A name that cannot reach the command line is refused before it is offered.
        if (!MakeLineName(PendingMaterialName, sizeof PendingMaterialName, name)) return 0;
        AppendLibraryMaterial(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], name);
    } else if (ListSelection != -1) {
        if (!MaterialLibrary.Entries || ListSelection < 0 || ListSelection >= MaterialLibrary.Count)
            return 0;
        std::snprintf(name, sizeof name, "%s", MaterialLibrary.Entries[ListSelection].Name);
        // The order has to match the constant slots: the first four go out with MPROP and the
        // other six with CMPROP.
        static const char* const Names[10] = {"EX", "NUXY", "ALPX", "DENS", "KX",
                                              "C(Cp)", "KE", "KS", "ETAN", "YDS"};
        for (int i = 0; i < 10; ++i) GetLibraryProperty(&v[i], ListSelection, Names[i]);
    } else {
        return 0;
    }
    // Needed for names from the library, which have not been tested yet; for a dialog name it
    // repeats the earlier conversion with the same result.
    if (!MakeLineName(PendingMaterialName, sizeof PendingMaterialName, name)) return 0;
    char line[NormalizedLineSize];
    // %g writes six significant digits, so the stored constant is the rounded one: 123456.7 goes
    // out as 123457.
    int n = std::snprintf(line, sizeof line, "MPROP,%d,%d,%g,%g,%g,%g,%s", PendingEntityKind,
                          PendingEntityCount, v[0], v[1], v[2], v[3], PendingMaterialName);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "CMPROP,%d,%g,%g,%g,%g,%g,%g", PendingEntityKind, v[4],
                      v[5], v[6], v[7], v[8], v[9]);
    if (!RunLine(line, n, sizeof line)) return 0;
    char text[64];
    std::snprintf(text, sizeof text, "Material group %d is defined.", MaterialCount);
    PrintMessage(text);
    return 1;
}

int DefineOrthotropicMaterial()
{
    if (!MakeLineName(PendingMaterialName, sizeof PendingMaterialName, DialogFieldTable[1].ResultText))
        return 0;
    // Two spare elements at the front let f use the dialog field numbers directly; field i ends up
    // in constant slot i - 2, so field 24 fills slot 22.
    double f[25] = {};
    for (int i = 2; i <= 24; ++i) f[i] = std::atof(DialogFieldTable[i].ResultText);
    // An empty or non-numeric modulus also reads as 0 and is refused here, before any line has
    // run.
    if (f[2] == 0.0 || f[3] == 0.0 || f[4] == 0.0) {
        PrintMessage("Young's modulus cannot be zero. Please try again.");
        return 0;
    }
    const int k = PendingEntityKind;
    char line[NormalizedLineSize];
    int n = std::snprintf(line, sizeof line, "MC1PROP,%d,%d,%g,%g,%g,%g,%g,%g,", k,
                          PendingEntityCount, f[2], f[3], f[4], f[5], f[6], f[7]);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "MC2PROP,%d,%g,%g,%g,%g,%g,%g,", k, f[8], f[9], f[10],
                      f[11], f[12], f[13]);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "MC3PROP,%d,%g,%g,%g,%g,%g,", k, f[14], f[15], f[16],
                      f[17], f[18]);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "MC4PROP,%d,%g,%g,%g,%g,%g,%g,%s", k, f[19], f[20], f[21],
                      f[22], f[23], f[24], PendingMaterialName);
    // The line that raises the count comes last, so a refusal of any of the four leaves the group
    // uncounted.
    return RunLine(line, n, sizeof line);
}

int ModifyMaterial(const char*)
{
    int number = 0;
    // The prompt accepts 0 to 100; the real limit is MaterialCount, tested next so that the user
    // gets a message box.
    if (!GetIntArg(&number, 0, 0, 100, "Input Material Group Number", 1)) return 0;
    if (number < 1 || number > MaterialCount) {
        char text[96];
        std::snprintf(text, sizeof text, "The material group %d is not valid. Tray again.", number);
        ui::ShowMessageBox(MainWindow, "Modify Material", text, ui::BoxOk, ui::IconInfo);
        PrintMessage(text);
        return 0;
    }
    const MaterialRecord& r = MaterialTable[number - 1];
    if (r.MaterialKind != MaterialIsotropic && r.MaterialKind != MaterialOrthotropic) return 1;
    // Loads the group's present values into the fields. Since the modify lines rewrite all
    // constants of the kind, fields the user leaves alone go back with what was shown, at the
    // precision of their text.
    FillMaterialDialogFromGroup(number);
    std::snprintf(DialogTitle, sizeof DialogTitle, "The Properties of Material Group %d", number);
    double f[25] = {};
    char line[NormalizedLineSize];
    if (r.MaterialKind == MaterialIsotropic) {
        std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_m2");
        RunElevenValueDialog();
        if (CancelFlag) {
            // The flag is shared by the dialogs, so it is reset once it has been acted on;
            // otherwise the next check could take it for a new cancel.
            CancelFlag = 0;
            return 0;
        }
        for (int i = 2; i <= 11; ++i) f[i] = std::atof(DialogFieldTable[i].ResultText);
        int n = std::snprintf(line, sizeof line, "MMPROP,%d,%g,%g,%g,%g", number, f[2], f[3], f[4],
                              f[5]);
        // The lines take effect one by one: if the second is refused, the changes of the first
        // remain.
        if (!RunLine(line, n, sizeof line)) return 0;
        n = std::snprintf(line, sizeof line, "MCMPROP,%d,%g,%g,%g,%g,%g,%g", number, f[6], f[7],
                          f[8], f[9], f[10], f[11]);
        return RunLine(line, n, sizeof line);
    }
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_m3");
    RunTwentyFourValueDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    for (int i = 2; i <= 24; ++i) f[i] = std::atof(DialogFieldTable[i].ResultText);
    int n = std::snprintf(line, sizeof line, "MMC1PROP,%d,%g,%g,%g,%g,%g,%g,", number, f[2], f[3],
                          f[4], f[5], f[6], f[7]);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "MMC2PROP,%d,%g,%g,%g,%g,%g,%g,", number, f[8], f[9],
                      f[10], f[11], f[12], f[13]);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "MMC3PROP,%d,%g,%g,%g,%g,%g,", number, f[14], f[15], f[16],
                      f[17], f[18]);
    if (!RunLine(line, n, sizeof line)) return 0;
    n = std::snprintf(line, sizeof line, "MMC4PROP,%d,%g,%g,%g,%g,%g,%g", number, f[19], f[20],
                      f[21], f[22], f[23], f[24]);
    return RunLine(line, n, sizeof line);
}

namespace {

// Runs, for group 3, "TKCURVE 3 0 0 0 0": a pair count of 0, with zeros put in position 0. The
// other positions keep their old numbers, which the zero count takes out of use.
int ClearCurveLine(const char* keyword, int group)
{
    char line[64];
    int n = std::snprintf(line, sizeof line, "%s %d %d 0 0 0", keyword, group, 0);
    return RunLine(line, n, sizeof line);
}

// Asks the pairs in rows of ten and runs one line per pair; 0 when a row is cancelled or a
// line is refused.
int AskCurvePairs(const char* keyword, int kind, int group, int pairs)
{
    int position = 0;
    while (position < pairs) {
        // Ten pairs laid out alternately, temperature at 2k and value at 2k + 1.
        float row[20] = {};
        if (!MaterialServices.CurveInputDialogs(kind, row)) return 0;
        // The last row may be shorter: 23 pairs take three dialogs, of which 10, 10 and 3 pairs
        // are used, at positions 0 to 22.
        int inRow = pairs - position < 10 ? pairs - position : 10;
        for (int k = 0; k < inRow; ++k, ++position) {
            char line[NormalizedLineSize];
            // Carries the full count in each line, not the number entered so far, because the
            // executor replaces the stored count every time.
            int n = std::snprintf(line, sizeof line, "%s %d %d %d %g %g", keyword, group, pairs,
                                  position, row[2 * k], row[2 * k + 1]);
            if (!RunLine(line, n, sizeof line)) return 0;
        }
    }
    return 1;
}

}  // namespace

int DefineTemperatureCurve()
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Temperature Curve of Material Property");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_tcurve");
    for (int i = 0; i < 20; ++i) {
        DialogFieldTable[2 + i].ControlId = 102 + i;
        // The first five fields are read as integers (group, two pair counts, two check marks),
        // hence "0"; the others start as "0.0".
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", i < 5 ? "0" : "0.0");
    }
    RunTemperatureCurveDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    const int group = std::atoi(DialogFieldTable[2].ResultText);
    const int kPairs = std::atoi(DialogFieldTable[3].ResultText);
    const int cPairs = std::atoi(DialogFieldTable[4].ResultText);
    const int kChecked = std::atoi(DialogFieldTable[5].ResultText) == 1;
    const int cChecked = std::atoi(DialogFieldTable[6].ResultText) == 1;
    if (group < 1 || group > MaterialCount) {
        char text[80];
        std::snprintf(text, sizeof text, "The material group %d doesn't exist. Try again", group);
        ui::ShowMessageBox(MainWindow, "Material", text, ui::BoxOk, ui::IconInfo);
        return 0;
    }
    // Both limits are tested before any line runs, so a refusal writes nothing.
    if ((kChecked && kPairs > MaterialCurvePairs) || (cChecked && cPairs > MaterialCurvePairs)) {
        ShowMessage(271);
        return 0;
    }
    if (kChecked) {
        // Fewer than two pairs do not make a curve, so the stored one is emptied and the flow
        // ends. The specific heat half below is not reached then, and its curve stays as it was.
        if (kPairs < 2) {
            ClearCurveLine("TKCURVE", group);
            return 0;
        }
        if (!AskCurvePairs("TKCURVE", 4, group, kPairs)) return 0;
        // The plot service takes the 0-based index, while the command lines above use the 1-based
        // number.
        MaterialServices.PlotTemperatureCurve(group - 1, 1);
    } else {
        // An unchecked box empties that curve; it does not mean "leave unchanged".
        ClearCurveLine("TKCURVE", group);
    }
    if (!cChecked) {
        ClearCurveLine("TCCURVE", group);
        return 1;
    }
    if (cPairs < 2) {
        ClearCurveLine("TCCURVE", group);
        return 0;
    }
    if (!AskCurvePairs("TCCURVE", 5, group, cPairs)) return 0;
    MaterialServices.PlotTemperatureCurve(group - 1, 2);
    return 1;
}

int RemoveMaterialAssignment(const char*)
{
    // With the link mode at 1 the removal is refused with a notice, before the menu opens.
    if (MaterialServices.FemapLinkMode() == 1) {
        MaterialServices.FemapModeNotice();
        return 0;
    }
    if (!ChooseInMenu("M ASSIGN")) return 0;
    if (CurveCount == 0) {
        ShowMessage(147);
        return 0;
    }
    if (IsMenuItemPicked("M ASSIGN", "Quit")) return 0;
    int type = 0, entity = 0;
    if (IsMenuItemPicked("M ASSIGN", "Whole part")) {
        type = AssignWholePart;
    } else if (IsMenuItemPicked("M ASSIGN", "Volume")) {
        if (VolumeCount == 0) {
            // With no volumes to pick from, the choice widens to the whole part and entity stays
            // 0; the surface branch does the same.
            type = AssignWholePart;
            MaterialServices.RedrawBcLoads();
        } else {
            type = AssignVolumes;
            PrintMessage("Pick a volume by picking a surface of the volume");
            entity = MaterialServices.PickVolume();
            // A negative index means nothing was picked, so no line is run. A valid one is already
            // 0-based and goes into DMPROP unchanged.
            if (entity < 0) return 0;
            MaterialServices.VolumeInfo(entity);
        }
    } else if (IsMenuItemPicked("M ASSIGN", "Surface")) {
        if (SurfaceCount == 0) {
            type = AssignWholePart;
            MaterialServices.RedrawBcLoads();
        } else {
            type = AssignSurfaces;
            ShowMessage(110);
            entity = MaterialServices.PickSurface();
            if (entity < 0) return 0;
            MaterialServices.SurfaceInfo(entity);
        }
    } else if (IsMenuItemPicked("M ASSIGN", "Curve")) {
        type = AssignCurves;
        MaterialServices.RedrawBcLoads();
        ShowStatus(1);
        ShowMessage(1);
        MaterialServices.DrawCurves();
        entity = MaterialServices.PickCurve();
        if (entity < 0) return 0;
        MaterialServices.CurveInfo(entity);
    } else {
        return 0;
    }
    char line[64];
    // The removal goes through the command like a typed line, so DMPROP's own range checks and
    // message apply to it.
    int n = std::snprintf(line, sizeof line, "DMPROP,%d,%d,", type, entity);
    return RunLine(line, n, sizeof line);
}
