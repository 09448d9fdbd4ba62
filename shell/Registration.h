// Start-up registration of every area's command executors, menu handlers and services.
#pragma once

// Binds every area's keywords into the dispatcher and connects the areas' service tables.
// Called once at start-up, before a command can run; tests call it to get the whole program.
int RegisterProgramActions();
