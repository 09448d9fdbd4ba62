// Load cases, current settings, local coordinate systems, ".LBC" files and the pick-option
// dialogs.
#include "properties/LoadCases.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/Features.h"
#include "platform/ui/ui.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"

// Set by ExecLcase within 0 to LoadCaseLimit. These start values are repeated in
// ResetCurrentSettings, and the two lists must stay equal.
int32_t CurrentLoadCase = 1;
int32_t CurrentMultiConstraintSet = 1;
// Ranges from -1 to 50 through CSYSSET; ExecLcoord also sets it, to the system it has just
// defined.
int32_t CurrentCoordinateSystem = 0;
int32_t CurrentTimeCurve = 0;
int32_t CurrentSpectrumCurve = 0;
// Stored together with CurrentBeamFace by the PSDIR line, which carries both values.
int32_t CurrentPressureDirection = 0;
int32_t CurrentBeamFace = 0;
// Narrower than the other settings, so ExecEcsys reads into an int first and converts after the
// range check.
int16_t ElementCoordinateSystem = 0;
int32_t CurrentAreaId = 0;

// Puts back the start values of the settings above. It leaves the load, coordinate and initial
// condition tables and their counts alone.
void ResetCurrentSettings()
{
    CurrentLoadCase = 1;
    CurrentMultiConstraintSet = 1;
    CurrentCoordinateSystem = 0;
    CurrentTimeCurve = 0;
    CurrentSpectrumCurve = 0;
    CurrentPressureDirection = 0;
    CurrentBeamFace = 0;
    ElementCoordinateSystem = 0;
    CurrentAreaId = 0;
}

namespace {

// Returns 1 when the caller must stop, after showing the notice; an unbound link service never
// refuses.
int FemapRefuses()
{
    if (BcServices.FemapLinkMode && BcServices.FemapLinkMode() == 1) {
        FemapModeNotice();
        return 1;
    }
    return 0;
}

void Clear()
{
    if (BcServices.ClearScreen) BcServices.ClearScreen();
}

// One integer setting: the value from the line (or the prompt), set when in range.
int IntSetting(int32_t* word, int def, int low, int high, const char* label)
{
    // A local takes the answer, so a cancelled or out-of-range value leaves the setting as it was.
    int v = 0;
    if (!GetIntArg(&v, def, low, high, label, 0)) return 0;
    *word = v;
    return 1;
}

// The menu side of an integer setting: asks in the value dialog, runs the line, prints the
// text formatted with the value set.
int IntSettingMenu(const char* label, int def, int low, int high, const char* format,
                   const char* message, const int32_t* word)
{
    PromptListKind = 0;
    int v = 0;
    // The final 1 asks through the dialog, where the executors pass 0 to the same function. A
    // cancel returns here before any line is run.
    if (!GetIntArg(&v, def, low, high, label, 1)) return 0;
    PromptUnitIndex = -1;
    char line[64];
    // With the format "LCASE %d" and the answer 3 the line is "LCASE 3". The setting itself is
    // changed only by the executor of that line, not here.
    std::snprintf(line, sizeof line, format, v);
    RunCommand(line);
    // Reads the setting after the line has run, so the message shows the value really in force
    // rather than the one typed.
    std::snprintf(MessageBuffer, sizeof MessageBuffer, message, static_cast<int>(*word));
    PrintMessage(MessageBuffer);
    return 1;
}

// ".LBC" contents in memory: 1 when the data is a whole file that fits the table.
int CheckLbcData(const uint8_t* data, std::size_t size, int32_t* count, char* reason,
                 int reasonSize)
{
    // Returns 0 so that a check can refuse and explain in one statement. A caller that wants no
    // text may pass a null reason.
    auto why = [&](const char* text) {
        if (reason && reasonSize > 0)
            std::snprintf(reason, static_cast<std::size_t>(reasonSize), "%s", text);
        return 0;
    };
    // Comes first because the count is copied out of these four bytes; it also covers the null
    // data pointer of an empty vector.
    if (!data || size < 4) return why("the file is too short for its record count");
    int32_t n = 0;
    std::memcpy(&n, data, 4);
    // Must precede the size test: a negative count turned into size_t would become a huge number
    // in the multiplication.
    if (n < 0 || n > BcLoadCapacity) return why("the record count is outside 0 to 5000");
    // The size has to match exactly, so both cut-off files and files with extra bytes are refused.
    // A count of 2 needs 4 bytes plus two records; a count of 0 needs just the 4 bytes.
    if (size != 4 + sizeof(BcLoadRecord) * static_cast<std::size_t>(n))
        return why("the file size does not match its record count");
    *count = n;
    return 1;
}

// The whole of an open file, from its start; 0 when it cannot be read or is over `limit`.
int ReadWholeFile(FILE* file, std::vector<uint8_t>* out, std::size_t limit)
{
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    // The limit is tested before the buffer is sized, so an oversized file is turned away without
    // allocating memory for it.
    if (size < 0 || static_cast<unsigned long>(size) > limit || std::fseek(file, 0, SEEK_SET) != 0)
        return 0;
    out->resize(static_cast<std::size_t>(size));
    // An empty file counts as read, with an empty buffer; it is CheckLbcData that then refuses it
    // as too short.
    return size == 0 || std::fread(out->data(), 1, out->size(), file) == out->size();
}

// Reads a checked LBC image into the table. 1 done; 0 refused with a message.
int LoadLbcFile(FILE* file, const char* name)
{
    std::vector<uint8_t> data;
    // This text stands when the table is absent or ReadWholeFile fails; CheckLbcData overwrites it
    // when one of its own tests refuses the data.
    char reason[80] = "the file cannot be read";
    int32_t n = 0;
    // The size of a file with a full table, the largest that CheckLbcData could accept.
    const std::size_t limit = 4 + sizeof(BcLoadRecord) * BcLoadCapacity;
    if (!BcLoadTable || !ReadWholeFile(file, &data, limit)
        || !CheckLbcData(data.data(), data.size(), &n, reason, sizeof reason)) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer, "The load/bc file is not read: %s",
                      reason);
        PrintMessageValue(MessageBuffer, name ? name : "");
        return 0;
    }
    // The table is touched only after all checks have passed, so a refused file leaves the loaded
    // records and their count as they were.
    if (n > 0)
        std::memcpy(static_cast<void*>(BcLoadTable), data.data() + 4,
                    sizeof(BcLoadRecord) * static_cast<std::size_t>(n));
    // The file replaces the current loads rather than adding to them; slots from n on are outside
    // the count.
    BcLoadCount = n;
    return 1;
}

// Offers the project name with the extension added: a project "beam" gives "beam.LBC". The 8 extra
// characters leave room for ".LBC" and the closing zero.
int AskLbcName(char* name, int size, const char* label)
{
    char def[ProjectNameSize + 8];
    std::snprintf(def, sizeof def, "%s.LBC", ProjectName);
    return GetStringArg(name, size, def, label, 1);
}

// Returns 1 with a choice of 0 to 3, or 0 on cancel with *choice untouched. The title and template
// name are globals that must be set before the dialog runs.
int PickOptionDialog(const char* templateName, int* choice)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Option Of Pick Node");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templateName);
    // The radio dialog reports through the shading word; it is put back afterwards.
    const int saved = ShadingScheme;
    RunConstraintDialog();
    const int id = ShadingScheme;
    ShadingScheme = saved;
    // The flag is cleared once it has been seen, so the next command does not take this cancel for
    // its own.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // Button ids 211 to 214 become choices 0 to 3: 213 gives 2. Another id, such as a shading
    // value the dialog left unchanged, falls back to 0.
    const int c = id - 211;
    *choice = c >= 0 && c <= 3 ? c : 0;
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Executors
// ---------------------------------------------------------------------------------------------

int ExecLcase()
{
    int v = 0;
    // Read unbounded, so an out-of-range number (not a cancel) gets the limitation box too.
    if (!GetIntArg(&v, CurrentLoadCase, INT_MIN, INT_MAX, "Load case number =", 0)) return 0;
    // The limits are tested here because the read above accepts the whole int range.
    // CurrentLoadCase is assigned only after this test, so a refused number leaves the active case
    // unchanged.
    if (v < 0 || v > LoadCaseLimit) {
        PrintMessage("Error: Input value is out of range!");
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "The load case number is over the limitation  %d", LoadCaseLimit);
        ui::ShowMessageBox(MainWindow, "Load Case Number", MessageBuffer, ui::BoxOk, ui::IconInfo);
        return 0;
    }
    CurrentLoadCase = v;
    return 1;
}

int ExecMulset()
{
    // Passes a fixed default of 1, where the menu side offers the current set.
    return IntSetting(&CurrentMultiConstraintSet, 1, 0, 99, "MultiPoint Constrain Set Number =");
}

int ExecCsysset()
{
    return IntSetting(&CurrentCoordinateSystem, CurrentCoordinateSystem, -1, 50,
                      "Set Local Coordinatte Number");
}

int ExecLcset()
{
    return IntSetting(&CurrentTimeCurve, CurrentTimeCurve, 0, 50, "Set Time curve Number");
}

int ExecScset()
{
    return IntSetting(&CurrentSpectrumCurve, CurrentSpectrumCurve, 0, 5,
                      "Set Response Spectrum curve Number");
}

// Both numbers are read before either is stored, so a cancel at the face keeps the old pair
// together. "PSDIR,2,1" sets direction 2 and face 1.
int ExecPsdir()
{
    int direction = 0, face = 0;
    if (!GetIntArg(&direction, 0, 0, 15, "Direction of Pressure =", 0)) return 0;
    if (!GetIntArg(&face, 0, 0, 15, "Face of beam element =", 0)) return 0;
    CurrentPressureDirection = direction;
    CurrentBeamFace = face;
    return 1;
}

int ExecEcsys()
{
    int v = 0;
    if (!GetIntArg(&v, 0, -1, 50, "Set the local coordinate for shell element", 0)) return 0;
    // The range -1 to 50 fits in 16 bits, so the conversion loses nothing.
    ElementCoordinateSystem = static_cast<int16_t>(v);
    return 1;
}

// Reads the number, the type and nine coordinates, then fills the record. Nothing in the table
// changes until all eleven arguments have been accepted, so a cancel halfway leaves an existing
// system whole.
int ExecLcoord()
{
    int n = 0, type = 0;
    // The upper limit is the last index of the table, which is what allows n to be used directly
    // as an index below.
    if (!GetIntArg(&n, 0, 0, LocalCoordinateCapacity - 1, "Local Coordinate Number =", 0)) return 0;
    if (!GetIntArg(&type, 0, 0, 2, "Local Coordinate Type =", 0)) return 0;
    static const char* const labels[9] = {"Kp1 x", "Kp1 y", "Kp1 z", "Kp2 x", "Kp2 y",
                                          "Kp2 z", "Kp3 x", "Kp3 y", "Kp3 z"};
    float kp[9] = {};
    for (int k = 0; k < 9; ++k) {
        PromptListKind = 0;
        if (!GetFloatArg(&kp[k], 0.0, -1e36, 1e36, labels[k], 0)) return 0;
    }
    // Entries 0 to 2 are the built-in systems; a user system there would shift the systems
    // that the input file writes (entries 3 on).
    if (n < 3) {
        PrintMessage(
            "Error: The coordinate systems 0, 1 and 2 are built in and cannot be defined.");
        return 0;
    }
    if (!LocalCoordinateTable) return 0;
    // A system is stored at the index equal to its number, so the used records may have gaps
    // between them. The table reader and writer rely on this by handling the whole table.
    LocalCoordinateRecord& e = LocalCoordinateTable[n];
    // Only a new system raises the count: redefining one keeps the written range.
    const int wasDefined = e.Mark == LocalCoordinateMark && e.Number == n;
    e.Number = static_cast<uint8_t>(n);
    e.Mark = LocalCoordinateMark;
    e.Type = static_cast<uint8_t>(type);
    // The flat list holds point after point: entries 0 to 2 are the first key point, 3 to 5 the
    // second and 6 to 8 the third. For k = 1 this copies the three y values, from entries 1, 4 and
    // 7.
    for (int k = 0; k < 3; ++k) {
        e.KeyPoint1[k] = kp[k];
        e.KeyPoint2[k] = kp[3 + k];
        e.KeyPoint3[k] = kp[6 + k];
    }
    // The system just defined also becomes the active one, without a separate CSYSSET line.
    CurrentCoordinateSystem = n;
    if (!wasDefined) ++LocalCoordinateCount;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Menu sides
// ---------------------------------------------------------------------------------------------

int SetLoadCase(const char*)
{
    // The link check comes before the screen is cleared, so a refused command leaves the picture
    // alone.
    if (FemapRefuses()) return 0;
    Clear();
    return IntSettingMenu("Input Load case Number", CurrentLoadCase, 0, LoadCaseLimit, "LCASE %d",
                          "The load case %d is active. Success", &CurrentLoadCase);
}

int SetMultiConstraintSet(const char*)
{
    if (FemapRefuses()) return 0;
    return IntSettingMenu("MultiPoint Constrain Set Number", CurrentMultiConstraintSet, 0, 99,
                          "MULSET %d", "The multiple constraint group number %d is active. Success",
                          &CurrentMultiConstraintSet);
}

int SetCurrentCoordinateSystem(const char*)
{
    return IntSettingMenu("Set Local coordinatte Number", CurrentCoordinateSystem, -1, 50,
                          "CSYSSET %d", "The coordinate system %d is active. Success",
                          &CurrentCoordinateSystem);
}

int SetCurrentTimeCurve(const char*)
{
    if (FemapRefuses()) return 0;
    return IntSettingMenu("Set Time Curve Number", CurrentTimeCurve, 0, 50, "LCSET %d",
                          "The time curve %d is active. Success", &CurrentTimeCurve);
}

int SetCurrentSpectrumCurve(const char*)
{
    if (FemapRefuses()) return 0;
    return IntSettingMenu("Set Response Spectrum Curve Number", CurrentSpectrumCurve, 0, 5,
                          "SCSET %d", "The spectral curve %d is active. Success",
                          &CurrentSpectrumCurve);
}

// One list offers both directions and beam faces, but the PSDIR line always carries both numbers.
// The half that was not chosen is therefore sent with its current value.
int SetPressureDirection(const char*)
{
    if (FemapRefuses()) return 0;
    Clear();
    PromptListKind = 1003;
    char answer[DialogTextSize];
    if (!GetStringArg(answer, "Normal Direction", "Direction of Pressure", 1)) return 0;
    // Starting from the current settings is what keeps the other half: with direction 2 active,
    // "Face2 (T)" sends "PSDIR,2,1" and the direction survives.
    int direction = CurrentPressureDirection, face = CurrentBeamFace;
    static const char* const directions[4] = {"Normal Direction", "X Direction", "Y Direction",
                                              "Z Direction"};
    int message = 0;
    if (std::strcmp(answer, "Face1 (S)") == 0) {
        face = 0;
        message = 4;
    } else if (std::strcmp(answer, "Face2 (T)") == 0) {
        face = 1;
        message = 5;
    } else {
        // Begins at the normal direction, so an answer that matches no entry also means 0. "Y
        // Direction" matches at k = 2 and gives direction 2 and message 2.
        direction = 0;
        for (int k = 1; k < 4; ++k)
            if (std::strcmp(answer, directions[k]) == 0) direction = k;
        message = direction;
    }
    char line[40];
    std::snprintf(line, sizeof line, "PSDIR,%d,%d", direction, face);
    RunCommand(line);
    // Indexed by message: 0 to 3 are the directions in the order of the list above, 4 and 5 the
    // two beam faces. The order must follow the numbers assigned in the branches.
    static const char* const texts[6] = {
        "The pressure direction is in the normal direction. Done. Success.",
        "The pressure direction is in the X direction. Done. Success.",
        "The pressure direction is in the Y direction. Done. Success.",
        "The pressure direction is in the Z direction. Done. Success.",
        "The pressure is on the face 1(S) of beam eleemnt. Done. Success.",
        "The pressure is on the face 2(T) of beam eleemnt. Done. Success.",
    };
    PrintMessage(texts[message]);
    return 1;
}

// Turns the list answer into the number of the ECSYS line: the four names map to -1, 0, 1 and 2,
// and other text is read as a number, so "12" gives "ECSYS 12". The range is checked by ExecEcsys,
// not here.
int SetElementCoordinate(const char*)
{
    if (FemapRefuses()) return 0;
    PromptListKind = 1013;
    char answer[DialogTextSize];
    if (!GetStringArg(answer, "Cartesian", "Set local coordinate", 1)) return 0;
    int v = 0;
    if (std::strcmp(answer, "Element Coordinate") == 0)
        v = -1;
    else if (std::strcmp(answer, "Cartesian") == 0)
        v = 0;
    else if (std::strcmp(answer, "Cylindric") == 0)
        v = 1;
    else if (std::strcmp(answer, "Spherical") == 0)
        v = 2;
    else
        v = std::atoi(answer);
    char line[40];
    std::snprintf(line, sizeof line, "ECSYS %d", v);
    RunCommand(line);
    return 1;
}

// Collects the number, type and three key points through separate dialogs and sends them as one
// LCOORD line, which ExecLcoord stores. A cancel at any of the dialogs runs no line.
int DefineLocalCoordinate(const char*)
{
    if (FemapRefuses()) return 0;
    Clear();
    PromptListKind = 0;
    int n = 0;
    if (!GetIntArg(&n, 0, 0, LocalCoordinateCapacity - 1, "Local Coordinate Number =", 1)) return 0;
    // The built-in systems 0 to 2 end here without a line, before the user is asked for a type and
    // nine coordinates that ExecLcoord would refuse.
    if (n < 3) return 1;
    PromptListKind = 1004;
    char answer[DialogTextSize];
    if (!GetStringArg(answer, "Cartesian", "Local Coordinate Type", 1)) return 0;
    // Cartesian is type 0 and also the result for an answer that matches neither name below.
    int type = 0;
    if (std::strcmp(answer, "Cylindrical") == 0)
        type = 1;
    else if (std::strcmp(answer, "Spherical") == 0)
        type = 2;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Input Key Points of Coordinate");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_coord");
    // The nine fields: ids 101 to 103 the X column, 104 to 106 Y, 107 to 109 Z; the dialog
    // keeps them in slot 0 (id 101) and slots 2 to 9 (ids 102 to 109), as the key point
    // dialogs bind them.
    auto slotOf = [](int id) { return id == 101 ? 0 : id - 100; };
    FillKeyPointFieldIds();
    RunCoordSystemDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    double kp[3][3];
    // k is the key point and c the coordinate. The ids run down the columns, so the z of the
    // second point (k = 1, c = 2) is id 101 + 6 + 1 = 108, in slot 8. Text that is not a number
    // reads as 0.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            kp[k][c] = std::atof(DialogFieldTable[slotOf(101 + 3 * c + k)].ResultText);
    char line[NormalizedLineSize];
    // The points go out one after another, x, y and z each, the order in which ExecLcoord reads
    // its nine labels.
    std::snprintf(line, sizeof line, "LCOORD %d,%d,%g,%g,%g,%g,%g,%g,%g,%g,%g", n, type, kp[0][0],
                  kp[0][1], kp[0][2], kp[1][0], kp[1][1], kp[1][2], kp[2][0], kp[2][1], kp[2][2]);
    RunCommand(line);
    return 1;
}

// Looks through the whole table and not just the first LocalCoordinateCount entries, since records
// sit at their own number and may lie beyond the count. Without a table each number is free.
int IsLocalCoordinateIdFree(int n)
{
    if (!LocalCoordinateTable) return 1;
    for (int i = 0; i < LocalCoordinateCapacity; ++i)
        if (LocalCoordinateTable[i].Number == n) return 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// ".LBC" files and the project's table files
// ---------------------------------------------------------------------------------------------

int WriteBcLoadTable(FILE* file)
{
    if (!file) return 0;
    // An absent table is written as a count of 0, giving a four-byte file that CheckLbcData
    // accepts.
    const int32_t n = BcLoadTable ? BcLoadCount : 0;
    if (std::fwrite(&n, 4, 1, file) != 1) return 0;
    if (n > 0
        && std::fwrite(BcLoadTable, sizeof(BcLoadRecord), static_cast<std::size_t>(n), file)
               != static_cast<std::size_t>(n))
        return 0;
    return 1;
}

// Runs the same checks as a real load but changes nothing; the count is needed only for the call
// and is dropped.
int CheckBcLoadTableData(const uint8_t* data, std::size_t size, char* reason, int reasonSize)
{
    int32_t n = 0;
    return CheckLbcData(data, size, &n, reason, reasonSize);
}

// The name only appears in the refusal message. The load starts from the beginning of the file
// whatever its position, and the records must be all that the file holds.
int ReadBcLoadTable(FILE* file) { return LoadLbcFile(file, "LBC"); }

int SaveBcLoadFile(const char*)
{
    // With no loads there is nothing to save, so the user gets a message before being asked for a
    // name.
    if (BcLoadCount <= 0) {
        ShowMessage(269);
        return 0;
    }
    char name[ProjectNameSize + 60];
    if (!AskLbcName(name, sizeof name, "Save load/bc as")) return 0;
    // Written beside the target first, so a failed write leaves an older file whole.
    const std::string scratch = std::string(name) + ".tmp";
    FILE* f = std::fopen(scratch.c_str(), "wb");
    if (!f) {
        PrintMessageValue("Can not open project files", name);
        return 0;
    }
    const int ok = WriteBcLoadTable(f);
    // The close is checked as well as the writes, because buffered data may reach the disk, and
    // fail, only at this point.
    const int closed = std::fclose(f) == 0;
    // The tests run in order and stop at the first failure, so the rename is tried only on a fully
    // written and closed file. In each failing case the scratch file is removed.
    if (!ok || !closed || std::rename(scratch.c_str(), name) != 0) {
        std::remove(scratch.c_str());
        PrintMessageValue("Can not open project files", name);
        return 0;
    }
    return 1;
}

// Replaces the loads in the table with those of the chosen file and then draws them. A cancel, a
// file that cannot be opened or a refused one leaves the table as it was.
int RetrieveBcLoadFile(const char*)
{
    char name[ProjectNameSize + 60];
    if (!AskLbcName(name, sizeof name, "Retrieve part load/bc from")) return 0;
    FILE* f = std::fopen(name, "rb");
    if (!f) {
        PrintMessageValue("Can not open project files", name);
        return 0;
    }
    const int ok = LoadLbcFile(f, name);
    std::fclose(f);
    if (!ok) return 0;
    // The window is selected before the loop because the draw calls that follow go to it. An
    // unbound draw service just skips the drawing, and the load still counts as done.
    SelectGraphicsWindow(CurrentWindowIndex);
    // Without a mesh every record would be refused the same way: one message is enough.
    for (int32_t i = 0; i < BcLoadCount && BcServices.DrawBcLoad; ++i)
        if (!BcServices.DrawBcLoad(i)) break;
    return 1;
}

// Once the count is positive the whole table is written, not just that many records. A single
// system numbered 7 has a count of 1 but sits at index 7, so writing one record would lose it.
int WriteLocalCoordinateTable(FILE* file)
{
    if (!file || !LocalCoordinateTable) return 0;
    if (std::fwrite(&LocalCoordinateCount, 4, 1, file) != 1) return 0;
    if (LocalCoordinateCount > 0
        && std::fwrite(LocalCoordinateTable, sizeof(LocalCoordinateRecord), LocalCoordinateCapacity,
                       file)
               != static_cast<std::size_t>(LocalCoordinateCapacity))
        return 0;
    return 1;
}

// A count and then `records` records of `recordSize` bytes (when the count is positive).
static int CheckCountedData(const uint8_t* data, std::size_t size, int32_t capacity,
                            std::size_t recordSize, int wholeTable, char* reason, int reasonSize)
{
    // Same pattern as in CheckLbcData: the text is optional and the result is always 0.
    auto why = [&](const char* text) {
        if (reason && reasonSize > 0)
            std::snprintf(reason, static_cast<std::size_t>(reasonSize), "%s", text);
        return 0;
    };
    if (!data || size < 4) return why("the file is too short for its count");
    int32_t n = 0;
    std::memcpy(&n, data, 4);
    if (n < 0 || n > capacity) return why("the count is outside the table");
    // The number of records the file must hold: none for a count of 0, the full capacity when
    // wholeTable is set, otherwise the count. With a count of 3 a whole-table file still needs all
    // the slots.
    const std::size_t records = n == 0 ? 0 : wholeTable ? std::size_t(capacity) : std::size_t(n);
    if (size != 4 + recordSize * records) return why("the file size does not match its count");
    return 1;
}

// Passes 1 for the whole table, which must agree with what WriteLocalCoordinateTable writes;
// changing one means changing the other.
int CheckLocalCoordinateTableData(const uint8_t* data, std::size_t size, char* reason,
                                  int reasonSize)
{
    return CheckCountedData(data, size, LocalCoordinateCapacity, sizeof(LocalCoordinateRecord), 1,
                            reason, reasonSize);
}

// Passes 0, since WriteInitialConditionTable writes only as many records as its count says.
int CheckInitialConditionTableData(const uint8_t* data, std::size_t size, char* reason,
                                   int reasonSize)
{
    return CheckCountedData(data, size, InitialConditionCapacity, sizeof(InitialConditionRecord), 0,
                            reason, reasonSize);
}

// These three tests need both the table and a positive count, so a count without its table is not
// in use.
int BcLoadTableInUse() { return BcLoadTable && BcLoadCount > 0; }
int LocalCoordinateTableInUse() { return LocalCoordinateTable && LocalCoordinateCount > 0; }
int InitialConditionTableInUse() { return InitialConditionTable && InitialConditionCount > 0; }

// Reads into a local copy first, so a short or wrong file leaves the table and its count
// untouched.
int ReadLocalCoordinateTable(FILE* file)
{
    if (!file || !LocalCoordinateTable) return 0;
    int32_t n = 0;
    LocalCoordinateRecord records[LocalCoordinateCapacity];
    // The tests stop at the first failure, so the records are read only after the count is known
    // to be in range. They come as one block of the full capacity, whatever the count.
    if (std::fread(&n, 4, 1, file) != 1 || n < 0 || n > LocalCoordinateCapacity
        || (n > 0 && std::fread(records, sizeof records, 1, file) != 1)) {
        PrintMessage("The coordinate system file is not read: its count or size is wrong.");
        return 0;
    }
    if (n > 0) std::memcpy(LocalCoordinateTable, records, sizeof records);
    LocalCoordinateCount = n;
    return 1;
}

// Initial conditions are stored from index 0 without gaps as far as the count goes, so the count
// and that many records are enough. With a count of 0 the four bytes of the count are the whole
// output.
int WriteInitialConditionTable(FILE* file)
{
    if (!file || !InitialConditionTable) return 0;
    if (std::fwrite(&InitialConditionCount, 4, 1, file) != 1) return 0;
    const std::size_t n = static_cast<std::size_t>(InitialConditionCount);
    return n == 0
           || std::fwrite(InitialConditionTable, sizeof(InitialConditionRecord), n, file) == n;
}

int ReadInitialConditionTable(FILE* file)
{
    if (!file || !InitialConditionTable) return 0;
    int32_t n = 0;
    std::vector<InitialConditionRecord> records;
    // The count is bounded here, before it sizes the vector below; a damaged count can neither ask
    // for a huge buffer nor overrun the table later.
    int ok = std::fread(&n, 4, 1, file) == 1 && n >= 0 && n <= InitialConditionCapacity;
    if (ok) {
        records.resize(static_cast<std::size_t>(n));
        ok = n == 0
             || std::fread(records.data(), sizeof(InitialConditionRecord), records.size(), file)
                    == records.size();
    }
    if (!ok) {
        PrintMessage("The initial condition file is not read: its count or size is wrong.");
        return 0;
    }
    // Copied only when all records have arrived, and the count is set last, so a failed read keeps
    // the previous conditions.
    if (n > 0)
        std::memcpy(static_cast<void*>(InitialConditionTable), records.data(),
                    sizeof(InitialConditionRecord) * records.size());
    InitialConditionCount = n;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pick-option dialogs
// ---------------------------------------------------------------------------------------------

int ConstraintPickOptionDialog(int* choice)
{
    return PickOptionDialog("TestDlg_Constraint", choice);
}

int NodePickOptionDialog(int* choice) { return PickOptionDialog("TestDlg_NODEOPT", choice); }
