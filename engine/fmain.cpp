// Engine program frame: the sizing file and the work array, the numbered files with their
// text, direct-access and block-file layers, the hand-off file readers, the end of every run
// and the program entry.
#include "engine/fmain.h"
#include "engine/Qz.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "engine/Input.h"
#include "engine/MpiSolver.h"
#include "engine/Window.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"

ProblemSizesRecord ProblemSizes;
WorkArrayPartitionRecord WorkArrayPartition;
EngineUnitRecord EngineUnits[MaxEngineUnit + 1];
std::string EngineFolder = ".";
AnalysisDriverFunction AnalysisDriverEntry = InputOnlyAnalysisDriver;

// ---- names and paths ------------------------------------------------------------------

std::string EnginePath(const char* name) { return os::JoinPath(EngineFolder, name); }

std::string ExistingEnginePath(const char* name) {
  return os::FindFileNoCase(EngineFolder, name);
}

int EngineFileExists(const char* name) { return os::FileExists(ExistingEnginePath(name)); }

int DeleteEngineFile(const char* name) {
  // Every spelling of the name goes, so a later look-up cannot find a stale file.
  for (int guard = 0; guard < 8; ++guard) {
    std::string path = ExistingEnginePath(name);
    if (!os::FileExists(path)) return 1;
    if (!os::RemoveFile(path)) return 0;
  }
  return 0;
}

int MakeEngineFileName(char* out, int size, const char* extension) {
  int n = std::snprintf(out, static_cast<size_t>(size), "%s%s", EngineBaseName, extension);
  return n > 0 && n < size ? 1 : 0;
}

// ---- units ----------------------------------------------------------------------------

namespace {

int ValidUnit(int unit) { return unit >= 1 && unit <= MaxEngineUnit; }

// Page caches of the binary units. Small transfers (records, result entries) are gathered in
// pages that go to the file when another page needs the slot and when the unit is closed;
// transfers of a page or more go straight to the file. The file then holds byte for byte
// what positioned writes would have left, in far fewer system calls.
constexpr int64_t PageBytes = 1 << 16;
constexpr int PageSlots = 64;

struct UnitPageCache {
  std::unique_ptr<unsigned char[]> Data;  // PageSlots pages, allocated on first use
  int64_t Page[PageSlots];                // page number held by each slot, -1 none
  unsigned char Dirty[PageSlots];
  int DirtyCount;                         // slots with Dirty set
};
UnitPageCache PageCaches[MaxEngineUnit + 1];

void ForgetPages(int unit) {
  UnitPageCache& c = PageCaches[unit];
  for (int i = 0; i < PageSlots; ++i) {
    c.Page[i] = -1;
    c.Dirty[i] = 0;
  }
  c.DirtyCount = 0;
}

// Marks slot i of the unit's cache as holding bytes the file has not got.
void MarkDirty(UnitPageCache& c, int i) {
  if (!c.Dirty[i]) ++c.DirtyCount;
  c.Dirty[i] = 1;
}

// Marks slot i as agreeing with the file again.
void MarkClean(UnitPageCache& c, int i) {
  if (c.Dirty[i]) --c.DirtyCount;
  c.Dirty[i] = 0;
}

int WriteFully(int fd, const unsigned char* data, int64_t bytes, int64_t at) {
  while (bytes > 0) {
    const ssize_t n = pwrite(fd, data, static_cast<size_t>(bytes), static_cast<off_t>(at));
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return 0;
    }
    data += n;
    bytes -= n;
    at += n;
  }
  return 1;
}

// Reads what the file holds of [at, at + bytes); the rest is zeros.
void ReadFully(int fd, unsigned char* data, int64_t bytes, int64_t at) {
  int64_t got = 0;
  while (got < bytes) {
    const ssize_t n = pread(fd, data + got, static_cast<size_t>(bytes - got), static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  if (got < bytes) std::memset(data + got, 0, static_cast<size_t>(bytes - got));
}

// Writes slot i back when it is dirty: only the part within the unit's extent, so the file
// never grows past what was written.
int WriteBackSlot(int unit, int i) {
  UnitPageCache& c = PageCaches[unit];
  EngineUnitRecord& u = EngineUnits[unit];
  if (!c.Dirty[i] || c.Page[i] < 0) return 1;
  const int64_t start = c.Page[i] * PageBytes;
  const int64_t end = std::min(start + PageBytes, u.Extent);
  MarkClean(c, i);
  if (end <= start) return 1;
  return WriteFully(fileno(u.File), c.Data.get() + static_cast<int64_t>(i) * PageBytes, end - start, start);
}

int WriteBackPages(int unit) {
  int ok = 1;
  if (!PageCaches[unit].Data || PageCaches[unit].DirtyCount == 0) return 1;
  for (int i = 0; i < PageSlots; ++i) ok &= WriteBackSlot(unit, i);
  return ok;
}

// Before the unit's own transfers: a stream moved by a caller (UnitFile) hands over what its
// buffer holds, and the extent is taken from the file again.
void TakeBackStream(int unit) {
  EngineUnitRecord& u = EngineUnits[unit];
  if (!u.Foreign) return;
  std::fflush(u.File);
  struct stat st;
  if (fstat(fileno(u.File), &st) == 0) u.Extent = std::max<int64_t>(u.Extent, st.st_size);
  u.Foreign = 0;
}

// At the end of the process, as the streams' own buffers are: a unit left open still gets
// its pages into its file.
void WriteBackAllPages() {
  for (int unit = 1; unit <= MaxEngineUnit; ++unit)
    if (UnitIsOpen(unit) && (EngineUnits[unit].Kind == UnitBlock || EngineUnits[unit].Kind == UnitDirect)) {
      TakeBackStream(unit);
      WriteBackPages(unit);
    }
}

// The slot holding page `page`, loaded from the file when needed; nullptr on a failed write-back.
unsigned char* PageFor(int unit, int64_t page) {
  UnitPageCache& c = PageCaches[unit];
  if (!c.Data) {
    static const int registered = std::atexit(WriteBackAllPages);
    (void)registered;
    c.Data.reset(new unsigned char[static_cast<size_t>(PageSlots * PageBytes)]);
    ForgetPages(unit);
  }
  const int i = static_cast<int>(page % PageSlots);
  unsigned char* data = c.Data.get() + static_cast<int64_t>(i) * PageBytes;
  if (c.Page[i] == page) return data;
  if (!WriteBackSlot(unit, i)) return nullptr;
  ReadFully(fileno(EngineUnits[unit].File), data, PageBytes, page * PageBytes);
  c.Page[i] = page;
  MarkClean(c, i);
  return data;
}

// Writes back and forgets the cached pages that overlap [at, at + bytes).
int DropPages(int unit, int64_t at, int64_t bytes, bool keep) {
  UnitPageCache& c = PageCaches[unit];
  if (!c.Data) return 1;
  int ok = 1;
  for (int i = 0; i < PageSlots; ++i) {
    if (c.Page[i] < 0) continue;
    const int64_t start = c.Page[i] * PageBytes;
    if (start + PageBytes <= at || start >= at + bytes) continue;
    if (keep) ok &= WriteBackSlot(unit, i);
    c.Page[i] = -1;
    MarkClean(c, i);
  }
  return ok;
}

// Closes the unit's stream; its pages go to the file first unless the file is being deleted.
void ReleaseStream(int unit, bool keep) {
  EngineUnitRecord& u = EngineUnits[unit];
  if (!u.File) return;
  if (keep && (u.Kind == UnitBlock || u.Kind == UnitDirect)) {
    TakeBackStream(unit);
    WriteBackPages(unit);
  }
  if (PageCaches[unit].Data) ForgetPages(unit);
  std::fclose(u.File);
  u.File = nullptr;
}

int RegisterUnit(int unit, std::FILE* f, const char* name, int kind, int recordLength) {
  EngineUnitRecord& u = EngineUnits[unit];
  if (PageCaches[unit].Data) ForgetPages(unit);
  u.Extent = 0;    // binary units are always created empty
  u.Foreign = 0;
  u.LastAccess = 0;
  u.File = f;
  std::snprintf(u.Name, sizeof u.Name, "%s", name);
  u.Kind = kind;
  u.Open = 1;
  u.RecordLength = recordLength;
  u.Line1End = -1;
  u.Written = 0;
  return 1;
}

int NameFits(const char* name) { return name && std::strlen(name) <= 40 && name[0] != '\0'; }

}  // namespace

int UnitIsOpen(int unit) { return ValidUnit(unit) && EngineUnits[unit].Open && EngineUnits[unit].File; }

std::FILE* UnitFile(int unit) {
  if (!UnitIsOpen(unit)) return nullptr;
  EngineUnitRecord& u = EngineUnits[unit];
  if (u.Kind == UnitBlock || u.Kind == UnitDirect) {
    // The caller sees the file as the transfers left it, and the stream where it stood.
    TakeBackStream(unit);
    WriteBackPages(unit);
    if (PageCaches[unit].Data) ForgetPages(unit);
    u.Foreign = 1;
  }
  u.LastAccess = 0;
  return u.File;
}

int WriteUnitBytes(int unit, int64_t position, const void* data, int64_t bytes) {
  if (!UnitIsOpen(unit) || position < 0 || bytes < 0) return 0;
  EngineUnitRecord& u = EngineUnits[unit];
  if (u.Kind != UnitBlock && u.Kind != UnitDirect) return 0;
  TakeBackStream(unit);
  const unsigned char* from = static_cast<const unsigned char*>(data);
  int ok = 1;
  if (bytes >= PageBytes) {
    // Straight to the file, after the cached pages it overlaps (whose other bytes must stay)
    // have gone there first; a cached copy of these bytes would then be stale.
    ok = DropPages(unit, position, bytes, true);
    ok = ok && WriteFully(fileno(u.File), from, bytes, position);
  } else {
    for (int64_t done = 0; done < bytes && ok;) {
      const int64_t at = position + done;
      const int64_t page = at / PageBytes, offset = at % PageBytes;
      const int64_t n = std::min(bytes - done, PageBytes - offset);
      unsigned char* p = PageFor(unit, page);
      if (!p) {
        ok = 0;
        break;
      }
      std::memcpy(p + offset, from + done, static_cast<size_t>(n));
      MarkDirty(PageCaches[unit], static_cast<int>(page % PageSlots));
      done += n;
    }
  }
  if (ok) u.Extent = std::max(u.Extent, position + bytes);
  return ok;
}

int ReadUnitBytes(int unit, int64_t position, void* data, int64_t bytes) {
  if (!UnitIsOpen(unit) || position < 0 || bytes < 0) return 0;
  EngineUnitRecord& u = EngineUnits[unit];
  if (u.Kind != UnitBlock && u.Kind != UnitDirect) return 0;
  TakeBackStream(unit);
  // A read brings the file up to date, as a flushed stream would be: whoever looks at the file
  // after reading it finds everything written so far.
  WriteBackPages(unit);
  unsigned char* to = static_cast<unsigned char*>(data);
  if (bytes >= PageBytes) {
    ReadFully(fileno(u.File), to, bytes, position);
  } else {
    for (int64_t done = 0; done < bytes;) {
      const int64_t at = position + done;
      const int64_t page = at / PageBytes, offset = at % PageBytes;
      const int64_t n = std::min(bytes - done, PageBytes - offset);
      const unsigned char* p = at < u.Extent ? PageFor(unit, page) : nullptr;
      if (p) {
        std::memcpy(to + done, p + offset, static_cast<size_t>(n));
      } else {
        std::memset(to + done, 0, static_cast<size_t>(n));
      }
      done += n;
    }
  }
  // What lies beyond the end of the file reads as zeros.
  if (position + bytes > u.Extent) {
    const int64_t from = std::max<int64_t>(0, u.Extent - position);
    if (from < bytes) std::memset(to + from, 0, static_cast<size_t>(bytes - from));
    return 0;
  }
  return 1;
}

void CloseUnit(int unit) {
  if (!ValidUnit(unit)) return;
  EngineUnitRecord& u = EngineUnits[unit];
  ReleaseStream(unit, true);
  u.Open = 0;
  u.Kind = UnitClosed;
}

void CloseAndDeleteUnit(int unit) {
  if (!UnitIsOpen(unit)) return;
  char name[41];
  std::snprintf(name, sizeof name, "%s", EngineUnits[unit].Name);
  CloseUnit(unit);
  DeleteEngineFile(name);
}

void CloseAllUnits() {
  for (int u = 1; u <= MaxEngineUnit; ++u) CloseUnit(u);
}

int OpenTextUnit(int unit, const char* name, int mode) {
  if (!ValidUnit(unit) || !NameFits(name)) return 0;
  CloseUnit(unit);
  std::FILE* f = nullptr;
  if (mode == TextExisting) {
    f = std::fopen(ExistingEnginePath(name).c_str(), "r");
  } else if (mode == TextUpdate) {
    f = std::fopen(ExistingEnginePath(name).c_str(), "r+");
  } else {
    DeleteEngineFile(name);
    f = std::fopen(EnginePath(name).c_str(), "w");
  }
  if (!f) return 0;
  return RegisterUnit(unit, f, name, UnitText, 0);
}

int OpenDirectUnit(int unit, const char* name, int recordLength) {
  if (!ValidUnit(unit) || !NameFits(name) || recordLength < 1) return 0;
  CloseUnit(unit);
  DeleteEngineFile(name);
  std::FILE* f = std::fopen(EnginePath(name).c_str(), "w+b");
  if (!f) return 0;
  return RegisterUnit(unit, f, name, UnitDirect, recordLength);
}

int WriteRecord(int unit, int64_t record, const void* data, int64_t bytes) {
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitDirect || record < 1 || bytes < 0 ||
      bytes > EngineUnits[unit].RecordLength)
    return 0;
  return WriteUnitBytes(unit, (record - 1) * EngineUnits[unit].RecordLength, data, bytes);
}

int ReadRecord(int unit, int64_t record, void* data, int64_t bytes) {
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitDirect || record < 1 || bytes < 0 ||
      bytes > EngineUnits[unit].RecordLength)
    return 0;
  return ReadUnitBytes(unit, (record - 1) * EngineUnits[unit].RecordLength, data, bytes);
}

namespace {

// Positions a text unit for writing: the sizing file's first write cuts it after line 1, as
// a sequential file written after its first line was read.
void PrepareTextWrite(EngineUnitRecord& u) {
  if (u.Line1End >= 0 && !u.Written) {
    std::fflush(u.File);
    if (ftruncate(fileno(u.File), static_cast<off_t>(u.Line1End)) != 0) {
      // Keep going at the end: the message still reaches the file.
    }
    fseeko(u.File, 0, SEEK_END);
    if (u.Line1End > 0) {
      fseeko(u.File, static_cast<off_t>(u.Line1End - 1), SEEK_SET);
      int c = std::fgetc(u.File);
      fseeko(u.File, 0, SEEK_END);
      if (c != '\n') std::fputc('\n', u.File);
    }
  } else if (u.LastAccess != 2) {
    // Lines go at the end; once there, the stream stays there until something reads it or
    // moves it (UnitFile), so a run of lines needs one seek, not one each.
    fseeko(u.File, 0, SEEK_END);
  }
  u.Written = 1;
  u.LastAccess = 2;
}

}  // namespace

void WriteUnitLine(int unit, const char* text) {
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitText) return;
  EngineUnitRecord& u = EngineUnits[unit];
  PrepareTextWrite(u);
  std::fputs(text ? text : "", u.File);
  std::fputc('\n', u.File);
  if (unit == UnitSizing) std::fflush(u.File);
}

void UnitPrintf(int unit, const char* format, ...) {
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitText) return;
  EngineUnitRecord& u = EngineUnits[unit];
  PrepareTextWrite(u);
  va_list args;
  va_start(args, format);
  std::vfprintf(u.File, format, args);
  va_end(args);
  if (unit == UnitSizing) std::fflush(u.File);
}

int ReadUnitLine(int unit, char* line, int size) {
  if (!UnitIsOpen(unit) || size < 2) return 0;
  EngineUnitRecord& u = EngineUnits[unit];
  if (u.LastAccess == 2) fseeko(u.File, 0, SEEK_CUR);  // a read after a write needs a seek between
  u.LastAccess = 1;
  if (!std::fgets(line, size, u.File)) return 0;
  size_t n = std::strlen(line);
  int ended = n > 0 && line[n - 1] == '\n';
  if (!ended) {
    // Pass over the rest of a long line so the next read starts on the next line.
    int c;
    while ((c = std::fgetc(u.File)) != EOF && c != '\n') {
    }
  }
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  if (unit == UnitSizing && u.Line1End < 0) u.Line1End = static_cast<int64_t>(ftello(u.File));
  return 1;
}

// ---- block files ----------------------------------------------------------------------

void InitBlockFiles() {
  for (int u = 11; u <= MaxEngineUnit; ++u) {
    CloseUnit(u);
    EngineUnits[u] = EngineUnitRecord{};
  }
}

int OpenBlockFile(const char* name, int unit, int& errorFlag) {
  errorFlag = 1;
  std::FILE* f = nullptr;
  if (ValidUnit(unit) && NameFits(name)) {
    CloseUnit(unit);
    DeleteEngineFile(name);
    f = std::fopen(EnginePath(name).c_str(), "w+b");
  }
  if (!f) {
    char text[96];
    std::snprintf(text, sizeof text, "File %s cannot be opened!", name ? name : "");
    EngineMessageBox(text, "Info 1: Open File", BoxYesNoCancel);
    return 0;
  }
  RegisterUnit(unit, f, name, UnitBlock, 0);
  errorFlag = 0;
  return 1;
}

void WriteBlock(int unit, const void* data, int64_t position, int64_t bytes) {
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitBlock || position < 0 || bytes <= 0) return;
  WriteUnitBytes(unit, position, data, bytes);
}

void ReadBlock(int unit, void* data, int64_t position, int64_t bytes) {
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitBlock || position < 0 || bytes <= 0) return;
  // Beyond the end of the file reads as zeros, like a part never written.
  ReadUnitBytes(unit, position, data, bytes);
}

BlockFileView PrepareBlockRead(int unit) {
  BlockFileView view;
  if (!UnitIsOpen(unit) || EngineUnits[unit].Kind != UnitBlock) return view;
  TakeBackStream(unit);
  WriteBackPages(unit);
  view.Descriptor = fileno(EngineUnits[unit].File);
  view.Extent = EngineUnits[unit].Extent;
  return view;
}

void ReadBlockAt(const BlockFileView& file, void* data, int64_t position, int64_t bytes) {
  if (file.Descriptor < 0 || position < 0 || bytes <= 0) return;
  unsigned char* to = static_cast<unsigned char*>(data);
  const int64_t inside = std::clamp<int64_t>(file.Extent - position, 0, bytes);
  ReadFully(file.Descriptor, to, inside, position);
  if (inside < bytes) std::memset(to + inside, 0, static_cast<size_t>(bytes - inside));
}

void CloseBlockFile(int unit) {
  if (!UnitIsOpen(unit)) return;
  EngineUnitRecord& u = EngineUnits[unit];
  ReleaseStream(unit, true);
  u.Open = 0;
  u.Kind = UnitClosed;   // the name stays registered
}

void DeleteBlockFile(const char* name) {
  if (!name) return;
  DeleteEngineFile(name);
  for (int unit = 11; unit <= MaxEngineUnit; ++unit) {
    EngineUnitRecord& u = EngineUnits[unit];
    if (std::strcmp(u.Name, name) == 0) {
      ReleaseStream(unit, false);   // never leave a handle behind; the file is gone
      u = EngineUnitRecord{};
    }
  }
}

// ---- problem sizes and the work array --------------------------------------------------

int ParseProblemSizes(const char* line, ProblemSizesRecord& s) {
  s = ProblemSizesRecord{};
  int32_t v[5] = {0, 0, 0, 0, 0};
  int got = 0;
  // Free format: values separated by blanks or commas.
  const char* p = line;
  while (p && got < 5) {
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    if (!*p) break;
    char* end = nullptr;
    errno = 0;
    long long x = std::strtoll(p, &end, 10);
    if (end == p) break;
    if (errno == ERANGE || x > 2147483647LL || x < -2147483647LL) return 0;  // no 32-bit word holds it
    v[got++] = static_cast<int32_t>(x);
    p = end;
  }
  s.TotalMemory = got >= 4 ? v[3] : 0;
  if (got < 5 || v[0] <= 0 || v[1] <= 0 || v[2] <= 0) {
    s.N = 5000;
    s.E = 5000;
    s.Q = 25000;
    s.Memory = 4;
  } else {
    s.N = v[0];
    s.E = v[1];
    s.Q = v[2];
    s.Memory = v[4] <= 4 ? 4 : v[4];
  }
  if (s.TotalMemory < 32) s.Memory = 4;
  if (s.N > MaxEngineCapacity || s.E > MaxEngineCapacity || s.Q > MaxEngineCapacity ||
      s.Memory > MaxEngineMemoryMB)
    return 0;
  s.MXDAS = static_cast<int64_t>(s.Memory) * 262144 +
            14 * (static_cast<int64_t>(s.N) + s.E + s.Q);
  return 1;
}

int ReadProblemSizes() {
  EngineUnits[UnitSizing].Open = 0;
  char line[512] = "";
  if (EngineFileExists(SizingFileName) && OpenTextUnit(UnitSizing, SizingFileName, TextUpdate)) {
    if (!ReadUnitLine(UnitSizing, line, sizeof line)) line[0] = 0;
  } else {
    OpenTextUnit(UnitSizing, SizingFileName, TextNew);
  }
  return ParseProblemSizes(line, ProblemSizes);
}

namespace {

// First word of A11 for the sizes (areas A1 to A10 before it).
int64_t WorkArrayFirstFreeWord(const ProblemSizesRecord& s) {
  const int64_t N = s.N, E = s.E, Q = s.Q;
  const int64_t a = std::max(3 * N, Q);
  const int64_t b = std::max({4 * N + 10010, 6 * Q + 5001, 21 * N + 10});
  const int64_t c = std::max<int64_t>(Q, 87361);
  return 1 + (a + 1) + b + 2 * Q + 2 * c + 2 * Q + 6 * N + N + N + 6 * N + 14 * E;
}

}  // namespace

int64_t WorkArrayWords(const ProblemSizesRecord& s) {
  const int64_t N = s.N, E = s.E, Q = s.Q;
  const int64_t first11 = WorkArrayFirstFreeWord(s);
  // Half of A11 is the block size B. It holds a full profile of Q (or, in a field analysis,
  // N) equations, so a model that fits in memory with the setting still does; the other half
  // holds the eigen vectors (at most Q of Q doubles), the time integration vectors, and with
  // the first half the renumbering adjacency (at most 90 words per element) and the input
  // tables (21 doubles per node).
  const int64_t half = std::max({Q * Q, N * N, 8 * Q + 10000, 45 * E + 5 * N + 10, 11 * N + 3});
  const int64_t freeDoubles = std::max<int64_t>(2 * half + 1000, 180000);
  const int64_t need = first11 + 200 + 2 * freeDoubles + 8;
  return std::min(s.MXDAS, need);
}

void ComputeWorkArrayLayout(int64_t words, WorkArrayPartitionRecord& layout) {
  const int64_t N = ProblemSizes.N, E = ProblemSizes.E, Q = ProblemSizes.Q;
  const int64_t a = std::max(3 * N, Q);
  const int64_t b = std::max({4 * N + 10010, 6 * Q + 5001, 21 * N + 10});
  const int64_t c = std::max<int64_t>(Q, 87361);
  layout = WorkArrayPartitionRecord{};
  layout.Words = words;
  const int64_t size[12] = {0, a + 1, b, 2 * Q, 2 * c, 2 * Q, 6 * N, N, N, 6 * N, 14 * E, 0};
  layout.First[1] = 1;
  for (int k = 2; k <= 11; ++k) layout.First[k] = layout.First[k - 1] + size[k - 1];
  for (int k = 1; k <= 10; ++k) layout.Size[k] = size[k];
  layout.Size[11] = words - layout.First[11] + 1;
  ProblemSizes.RenumberingSize = b;
  ProblemSizes.EigenWorkSize = c;
  // Truncated toward zero, as the division of a negative count does.
  ProblemSizes.FreeDoubles = (words - layout.First[11] - 200) / 2;
}

void PointWorkAreas(int32_t* block, WorkArrayPartitionRecord& layout) {
  static const int isDouble[12] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1};
  int64_t offset[12] = {};
  int64_t at = 0;
  for (int k = 1; k <= 11; ++k) {
    if (isDouble[k] && (at & 1)) ++at;   // doubles on an 8-byte boundary
    offset[k] = at;
    at += layout.Size[k];
  }
  layout.Block = block;
  layout.A1 = block + offset[1];
  layout.A2 = block + offset[2];
  layout.A3 = reinterpret_cast<double*>(block + offset[3]);
  layout.A4 = reinterpret_cast<double*>(block + offset[4]);
  layout.A5 = reinterpret_cast<double*>(block + offset[5]);
  layout.A6 = reinterpret_cast<double*>(block + offset[6]);
  layout.A7 = block + offset[7];
  layout.A8 = block + offset[8];
  layout.A9 = block + offset[9];
  layout.A10 = block + offset[10];
  layout.A11 = reinterpret_cast<double*>(block + offset[11]);
  layout.A11Doubles = (layout.Words - offset[11]) / 2;
  if (layout.A11Doubles < 0) layout.A11Doubles = 0;
}

int32_t* AllocateWorkArray(int64_t words) {
  if (words <= 0) return nullptr;
  // calloc: the pages are zero and cost nothing until the analysis touches them.
  void* p = std::calloc(static_cast<size_t>(words), sizeof(int32_t));
#if defined(MADV_HUGEPAGE)
  // The profile of a large model is touched page by page when its slots are cleared; in
  // large pages that first touch costs a fault every 2 MB instead of every 4 kB. Advice only:
  // where the system has no large pages nothing changes.
  constexpr uintptr_t kLargePage = uintptr_t{1} << 21;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(words) * 4) & ~(kLargePage - 1);
  if (p && to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
  return static_cast<int32_t*>(p);
}

void PartitionWorkArray(int32_t* block, int64_t words) {
  WorkArrayPartitionRecord& w = WorkArrayPartition;
  ComputeWorkArrayLayout(words, w);
  if (ProblemSizes.FreeDoubles < 180000) {
    std::printf(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM \n");
    char text[96];
    std::snprintf(text, sizeof text, " STOP - NOT ENOUGH MEMORY, MXDAS = %lld",
                  static_cast<long long>(ProblemSizes.FreeDoubles));
    WriteUnitLine(UnitSizing, text);
    ErrorFlag = 1;
    ShowStatus(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM ", 11, 8);
    EndOfRun();
  }
  PointWorkAreas(block, w);
  AnalysisDriverEntry(w);
  EndOfRun();   // a driver always ends the run itself; this is the safety net
}

void RunWithWorkArray(int32_t* block, int64_t words) {
  struct Freer {
    int32_t* p;
    ~Freer() {
      std::free(p);
      WorkArrayPartition = WorkArrayPartitionRecord{};
    }
  } freer{block};
  PartitionWorkArray(block, words);
}

void EngineMain() {
  if (!ReadProblemSizes()) {
    StopRun(" STOP - Problem sizes in SYS0001.000 exceed the limitation");
  }
  // The memory setting is an upper limit, not an order: a model takes what its sizes can use.
  int64_t words = WorkArrayWords(ProblemSizes);
  int32_t* block = AllocateWorkArray(words);
  // When the system refuses that much, a smaller work array still runs the model, out of core
  // when its profile does not fit: halve down to the least a run needs.
  const int64_t leastWords = WorkArrayFirstFreeWord(ProblemSizes) + 200 + 2 * 180000 + 8;
  while (!block && words / 2 >= leastWords) {
    words /= 2;
    block = AllocateWorkArray(words);
  }
  if (!block) {
    char text[128];
    std::snprintf(text, sizeof text,
                  " STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM (%lld MB cannot be allocated)",
                  static_cast<long long>(words / 262144));
    StopRun(text);
  }
  ProblemSizes.MXDAS = words;
  RunWithWorkArray(block, words);
}

// ---- hand-off files ---------------------------------------------------------------------

void ReadDiskSpace(int& a, int& b, int& free) {
  std::FILE* f = std::fopen(ExistingEnginePath(DiskSpaceFileName).c_str(), "r");
  int first = 0, second = 0;
  int got = f ? std::fscanf(f, "%d,%d", &first, &second) : 0;
  if (f) std::fclose(f);
  if (!f || got < 1) {
    char text[96];
    std::snprintf(text, sizeof text, "Free Disk=(%d %d %d) MB", a, b, free);
    EngineMessageBox(text, "CHECK DISK SPACE", BoxInformation);
    return;
  }
  a = 1;
  b = 1;
  free = first;
}

namespace {

// Reads one line of at most 199 characters and drops its end. Returns 0 at the end of the
// file, 2 when the line was longer than 199 characters (the rest is passed over).
int ReadHandOffLine(std::FILE* f, char* line) {
  char buf[201];
  if (!std::fgets(buf, 200, f)) return 0;
  size_t n = std::strlen(buf);
  int result = 1;
  if (n > 0 && buf[n - 1] == '\n') {
    buf[--n] = '\0';
  } else if (!std::feof(f)) {
    result = 2;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
  }
  while (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
  std::memcpy(line, buf, n + 1);
  return result;
}

}  // namespace

void GetInputLineCount(int& count) {
  count = 0;
  std::FILE* f = std::fopen(ExistingEnginePath(HandOffFileName).c_str(), "r");
  if (!f) {
    EngineMessageBox("File <aninp> cannot be opened <1>!", "Info 2: Open File", BoxYesNoCancel);
    // The program ends without an analysis, as when its window is destroyed.
    ErrorFlag = 1;
    throw EngineRunCancelled{};
  }
  char name[200];
  int got = ReadHandOffLine(f, name);
  std::fclose(f);
  std::FILE* input = nullptr;
  if (got == 1 && os::IsPlainFileName(name)) input = std::fopen(ExistingEnginePath(name).c_str(), "r");
  if (!input) {
    char text[260];
    std::snprintf(text, sizeof text, "File <%s> cannot open <2>!", got ? name : "");
    EngineMessageBox(text, "Info 4: Open File", BoxYesNoCancel);
    return;
  }
  char buf[200];
  while (std::fgets(buf, 200, input)) ++count;
  std::fclose(input);
}

// ---- view factors -------------------------------------------------------------------

namespace {

struct FacePairRecord {
  uint8_t NodeCount;
  uint8_t Zero[3];
  int32_t Nodes[4];
  float Factor;
};
static_assert(sizeof(FacePairRecord) == 24, "face-pair record is 24 bytes");

struct ElementFaceIndexRecord {
  int32_t Start[6];
  int32_t Count[6];
};
static_assert(sizeof(ElementFaceIndexRecord) == 48, "element face index record is 48 bytes");

std::vector<FacePairRecord> FacePairs;
std::vector<ElementFaceIndexRecord> ElementFaces;
int FaceTablesLoaded = 0;

int LoadFaceTables(int elementCount) {
  std::FILE* f = std::fopen(ExistingEnginePath(ViewFactorFileName).c_str(), "rb");
  if (!f) return 0;
  int32_t pairs = 0, elements = 0;
  int ok = std::fread(&pairs, 4, 1, f) == 1 && std::fread(&elements, 4, 1, f) == 1 &&
           pairs >= 0 && pairs <= 200000 && elements >= 0 && elements <= elementCount;
  if (ok) {
    FacePairs.assign(static_cast<size_t>(pairs), FacePairRecord{});
    ElementFaces.assign(static_cast<size_t>(elementCount), ElementFaceIndexRecord{});
    ok = (pairs == 0 || std::fread(FacePairs.data(), sizeof(FacePairRecord),
                                   static_cast<size_t>(pairs), f) == static_cast<size_t>(pairs)) &&
         (elements == 0 ||
          std::fread(ElementFaces.data(), sizeof(ElementFaceIndexRecord),
                     static_cast<size_t>(elements), f) == static_cast<size_t>(elements));
  }
  std::fclose(f);
  if (!ok) {
    FacePairs.clear();
    ElementFaces.clear();
  }
  return ok;
}

}  // namespace

void ResetFaceGroupTables() {
  FacePairs.clear();
  ElementFaces.clear();
  FaceTablesLoaded = 0;
}

void FaceGroupAverage(int record, int item, int& count, const double* values, double* factors,
                      double* averages) {
  if (!FaceTablesLoaded) {
    FaceTablesLoaded = 1;
    if (!LoadFaceTables(count)) {
      ShowStatus(" Warning - the view factor file cannot be read", 11, 8);
      ElementFaces.clear();
    }
  }
  if (record < 1 || record > static_cast<int>(ElementFaces.size()) || item < 1 || item > 6) {
    count = 0;
    return;
  }
  const ElementFaceIndexRecord& index = ElementFaces[static_cast<size_t>(record - 1)];
  int32_t start = index.Start[item - 1];
  int32_t k = index.Count[item - 1];
  if (start < 0 || k < 0 || static_cast<int64_t>(start) + k > static_cast<int64_t>(FacePairs.size())) {
    count = 0;
    return;
  }
  for (int32_t j = 0; j < k; ++j) {
    const FacePairRecord& p = FacePairs[static_cast<size_t>(start + j)];
    factors[j] = static_cast<double>(p.Factor);
    double sum = 0.0;
    int n = p.NodeCount > 4 ? 4 : p.NodeCount;
    for (int i = 0; i < n; ++i) sum += values[p.Nodes[i]];
    averages[j] = n > 0 ? sum / n : 0.0;   // a face of no node has no average
  }
  count = k;
}

// ---- end of the run ---------------------------------------------------------------------

namespace {

const char* const ResultExtensions[20] = {"QEL", "OUT", "LDS", "DIS", "STR", "NDR", "DYS",
                                          "PRE", "BUK", "EIG", "HFC", "TEM", "TGD", "EIN",
                                          "ELC", "SEE", "NLU", "NLS", "VGD", "SGD"};

// The work files an earlier run left behind (a stopped run keeps its own): none of them may be
// moved onto the project's files with this run's. The input file stays.
void RemoveStaleWorkFiles() {
  for (const char* ext : ResultExtensions) {
    if (std::strcmp(ext, "QEL") == 0) continue;
    char name[48];
    std::snprintf(name, sizeof name, "%s.%s", EngineBaseName, ext);
    const std::string path = ExistingEnginePath(name);
    if (os::FileExists(path)) os::RemoveFile(path);
  }
}

}  // namespace

static void RenameResultsTo(const std::string& project) {
  for (const char* ext : ResultExtensions) {
    char source[48];
    std::snprintf(source, sizeof source, "%s.%s", EngineBaseName, ext);
    std::string from = ExistingEnginePath(source);
    if (!os::FileExists(from)) continue;
    std::string to = project + "." + ext;
    os::RenameFile(from, to);
  }
}

namespace {

std::string ProjectNameForResults;

}  // namespace

void RenameResults() { RenameResultsTo(ProjectNameForResults); }

// A ".." component anywhere in the path.
static bool HasParentStep(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

int SaveRestartAndResults() {
  std::FILE* f = std::fopen(ExistingEnginePath(HandOffFileName).c_str(), "r");
  if (!f) return 0;
  char lines[4][200] = {{0}, {0}, {0}, {0}};
  int status[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) status[i] = ReadHandOffLine(f, lines[i]);
  std::fclose(f);
  if (status[2] == 2) {
    ShowStatus(" Project name exceeds the limit: results stay under qz_ana_z", 11, 8);
    ErrorFlag = 1;
    return 0;
  }
  std::string project = lines[2];
  if (project.empty()) {
    ShowStatus("No project name: results stay under qz_ana_z", 11, 8);
    return 0;
  }
  project = os::NativePath(project);
  if (HasParentStep(project)) {
    // The results go beside the project's own files, never up and out of its folder.
    ShowStatus(" Project name leaves its folder: results stay under qz_ana_z", 11, 8);
    ErrorFlag = 1;
    return 0;
  }
  if (project[0] != '/') project = os::JoinPath(EngineFolder, project);
  int step = std::atoi(lines[3]);
  char restart[260];
  int n = std::snprintf(restart, sizeof restart, "%s.T%d", project.c_str(), step);
  std::string nld = ExistingEnginePath("TMP.NLD");
  if (n > 0 && n < static_cast<int>(sizeof restart) && os::FileExists(nld)) {
    os::RenameFile(nld, restart);
  }
  ProjectNameForResults = project;
  RenameResults();
  return 1;
}

void EndOfRun() {
  static const int keep[] = {UnitInput, UnitListing, UnitLoads, UnitNodalStresses,
                             UnitElementVolumes, UnitSizing};
  for (int u : keep)
    if (UnitIsOpen(u) && EngineUnits[u].Kind != UnitBlock) CloseUnit(u);
  CloseAndDeleteUnit(UnitPressure);
  CloseAndDeleteUnit(UnitHeatFlux);
  CloseAndDeleteUnit(UnitCondensed);
  static const int scratch[] = {UnitStiffness, UnitGeometricStiffness};
  for (int u : scratch) {
    if (UnitIsOpen(u)) {
      char name[41];
      std::snprintf(name, sizeof name, "%s", EngineUnits[u].Name);
      CloseBlockFile(u);
      DeleteBlockFile(name);
    }
  }
  static const int blocks[] = {UnitEigen, UnitBuckling, UnitNodalStresses, UnitDisplacements,
                               UnitDynamic, UnitNonlinearDisplacements, UnitNonlinearStresses,
                               UnitNonlinearRestart};
  for (int u : blocks) CloseBlockFile(u);
  CloseAllUnits();   // whatever else is still open (field results, gradients)
  DestroyProgress();
  FinishAnalysis();
  throw EngineRunEnd{};
}

void StopRun(const char* text) {
  ErrorFlag = 1;
  NoteRunStop(text);
  ShowStatus(text, 11, 8);
  WriteUnitLine(UnitListing, text);
  WriteUnitLine(UnitSizing, text);
  EndOfRun();
}

void StopUnlessFinite(const double* v, int64_t n, const char* what) {
  for (int64_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) {
      char text[200];
      std::snprintf(text, sizeof text, " STOP - %s: not a finite number (value %lld)", what,
                    static_cast<long long>(i + 1));
      StopRun(text);
    }
}

// ---- the worker, the run and the program entry --------------------------------------

namespace {

int WorkerStarted = 0;

void AnalysisThread() {
  try {
    if (!ShowProjectName()) {
      // No sizing file: the program closes at once, without an analysis.
      ErrorFlag = 1;
      EngineEvent e;
      e.Kind = EventFinished;
      e.Value = 1;
      PostEngineEvent(e);
      return;
    }
    EngineMain();
  } catch (const EngineRunEnd&) {
    return;   // FinishAnalysis has reported the end
  } catch (const EngineRunCancelled&) {
  } catch (...) {
    // An unexpected failure (memory) still ends through the one end of run.
    ErrorFlag = 1;
    try {
      ShowStatus(" STOP - Unexpected error in the analysis", 11, 8);
      EndOfRun();
    } catch (const EngineRunEnd&) {
      return;
    } catch (...) {
    }
  }
  CloseAllUnits();
  EngineEvent e;
  e.Kind = EventFinished;
  e.Value = 1;
  PostEngineEvent(e);
}

}  // namespace

int RunEngine(const EngineRunOptions& options) {
  EngineFolder = options.Folder.empty() ? std::string(".") : options.Folder;
  ResetEngineWindow();
  CloseAllUnits();
  InitBlockFiles();
  ResetInputTables();
  ResetFaceGroupTables();
  RemoveStaleWorkFiles();
  WorkerStarted = 0;
  // The start message: one worker only.
  WorkerStarted = 1;
  int window = !options.Headless && OpenEngineWindow();
  std::thread worker(AnalysisThread);
  int status = window ? RunEngineWindowLoop() : RunHeadlessWindowLoop(options.Out, options.Capture);
  worker.join();
  CloseAllUnits();
  return status;
}

namespace {

const char QzanaUsage[] =
    "usage: qzana [--headless] [--folder PROGRAM_FOLDER]\n"
    "\n"
    "qzana, the analysis engine. It reads the analysis input qz_ana_z.QEL and the run control\n"
    "file SYS0001.000 that Qel writes into the program folder, and writes the listing and the\n"
    "result files there. Qel starts it; it can also be run by hand in a program folder.\n"
    "\n"
    "  --headless              no window: status lines go to standard output; the exit\n"
    "                          status is 0 for \"ANALYSIS Success.\" and 1 otherwise\n"
    "  --folder FOLDER         the program folder (default: the current folder)\n"
    "  --help                  print this text\n"
    "  --version               print the version\n"
    "\n"
    "QZANA_THREADS (1 to 256) limits the threads the engine uses.\n";

}  // namespace

int QzanaMain(int argc, char** argv) {
  EngineRunOptions options;
  options.Folder = os::CurrentFolder();
  int headless = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = 1;
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      options.Folder = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(QzanaUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("qzana %s\n", os::ProgramVersion());
      return 0;
    } else {
      std::fprintf(stderr, "qzana: unknown argument \"%s\"\n", argv[i]);
      std::fputs(QzanaUsage, stderr);
      return 2;
    }
  }
  // Under mpirun the processes after the first only take part in the factorisations.
  const int worker = StartDistributedRun(&argc, &argv);
  if (worker >= 0) return worker;
  // The window layer chooses its backend: headless when asked, without a display, or when no
  // desktop backend is built in. Headless, the status lines go to standard output.
  ui::StartOptions uiOptions;
  uiOptions.headless = headless;
  std::string error;
  if (!ui::StartUi(uiOptions, &error)) {
    std::fprintf(stderr, "qzana: %s\n", error.c_str());
    NoteRunStop(error.c_str());
    EndDistributedRun(1);
    return 1;
  }
  options.Headless = ui::IsHeadless();
  InstallAnalysisDriver();
  int status = RunEngine(options);
  ui::StopUi();
  EndDistributedRun(status);
  return status;
}
