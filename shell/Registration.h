// Start-up registration of every area's command executors, menu handlers and services.
#pragma once

// Binds every area's keywords into the dispatcher and connects the areas' service tables.
// Starts from ResetAreaServices, so a second start in one process connects as the first did.
// Called once at start-up, before a command can run; tests call it to get the whole program.
int RegisterProgramActions();

// Every area's service table, the project file set and its save and load hooks back to their
// defaults: the program as it is before anything registers.
int ResetAreaServices();
