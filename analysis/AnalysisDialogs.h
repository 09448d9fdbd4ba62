// The analysis dialogs: defaults from the control record, the command line they compose, and
// the restart points of the nonlinear runs. The handlers themselves are declared with the
// analysis commands (analysis/AnalysisCommands.h).
#pragma once

// Default fillers: control ids 102 onward and their default texts in the DialogFieldTable,
// the record's own words when AnalysisType already holds the dialog's analysis. Each returns 1.
int StaticDialogDefaults();
int NonlinearDialogDefaults();
int FrequencyDialogDefaults();
int BucklingDialogDefaults();
int DynamicDialogDefaults();
int SpectrumDialogDefaults();
int ThermalDialogDefaults();
int DynaStressDialogDefaults();

// The restart database of a nonlinear run that starts at `startLevel`: 0 for a new run from
// the unloaded state (0.0); the number i + 1 of the restart point whose ending level equals
// the start, after its "%s.T%d" file was copied to "TMP.NRD"; -1 after a box when there is no
// such point or its file cannot be copied.
int NonlinearRestart(double startLevel, double endLevel);
