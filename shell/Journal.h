// The session journal "SYS0001.SAS", the project's session file "%s.SES" and its replay.
#pragma once

#include <cstdio>

extern FILE* SessionJournal;

int OpenSessionJournal();
int ReopenSessionJournal();
int CloseSessionJournal();
int WriteJournalLine();
int WriteJournalText(const char* text);
int WriteJournalHeader(int argument);
int SaveSessionJournal();
int CopyJournalInto(FILE* file);
// Replays the session file chosen in the session file dialog (SESREAD, Open Metafile).
int ReplaySession();
// Replays an open session file line by line without journalling; 1 done, 0 when a history
// block was refused. Used by ReplaySession after the file is chosen.
int ReplaySessionFile(FILE* file);
int SetMainTitle();
int GetProductTitle(char* buffer, int size);
