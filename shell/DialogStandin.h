// Smallest form of the data-entry dialog globals and launchers that the command language
// needs: the value prompt, the three-value prompt and the one-field text dialog. The full
// dialog family replaces this file (same names), so nothing else includes it directly but
// through shell/shell.h and the shell's own sources.
#pragma once

#include <cstdint>

constexpr int DialogTitleSize = 64;
constexpr int DialogTemplateNameSize = 40;
constexpr int DialogFieldCount = 49;
constexpr int DialogTextSize = 192;

struct DialogField {
  int32_t ControlId;
  char DefaultText[DialogTextSize];
  char ResultText[DialogTextSize];
};

extern char DialogTitle[DialogTitleSize];
extern char DialogTemplateName[DialogTemplateNameSize];
extern DialogField DialogFieldTable[DialogFieldCount];
extern int CancelFlag;
extern int PromptListKind;
extern int PromptUnitIndex;

void ResetDialogFields();

// Launchers: open the template named in DialogTemplateName, return 1 whatever the user did;
// the outcome is CancelFlag and the result texts.
int RunValuePromptDialog();   // "TESTDLG": slot 1 (combo 1008)
int RunThreeValueDialog();    // "TESTDLG_V3": slots 2 to 4
int RunTextFieldDialog();     // "TESTDLG00": slot 2
