// The holding of element output on the engine's threads, shared by the linear element loop
// (engine/Assembly.cpp) and the nonlinear one (engine/Nlana.cpp). A thread that runs elements
// for the calling thread keeps what their routines write to the element files and the listing
// and what they would add to tables shared by all elements in a ThreadChunk; the calling thread
// applies it element by element, in element order, as the one-thread loop does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "elements/elements.h"

struct LoadRecord;

// Elements are cut into chunks of this many, whatever the thread count, so that nothing a
// chunk computes depends on the count; a batch of ChunksPerThread chunks per thread is run
// before the calling thread applies it.
constexpr int ElementChunkSize = 256;
constexpr int ChunksPerThread = 4;

// Whether every element group of the model is of a family whose routines run on threads.
bool ModelRunsOnThreads();

enum HeldKind {
  HeldWrite,        // bytes at a position of a unit (element file hook)
  HeldLine,         // a listing line of an element routine (element file hook)
  HeldEngineLine,   // a line of the element loop's own (the stress head of an element)
  HeldNodalEntry,   // a nodal stress entry, at the node's next place in the stress file
  HeldTrace,        // a text for the standard output (the beam section trace)
};

struct HeldIo {
  int Kind = HeldWrite;
  int Unit = 0;
  int64_t Position = 0;     // HeldWrite: the byte position; HeldNodalEntry: the base of the places
  int Node = 0, Place = 0;  // HeldNodalEntry: the node and its place in the element
  size_t At = 0;            // the bytes (a text with its terminating zero)
  int Bytes = 0;
};

// What the calling thread needs of an element run on a thread.
struct ThreadElement {
  int Processed = 0;  // the loop reached its routine (else skipped in this pass)
  int Type = 0;
  int Skip = 0, Nd = 0, Nd2 = 0;
  size_t IoFirst = 0, IoCount = 0;
  // Stiffness: the packed matrix, after (Skip 0) the load columns and the full matrix;
  // geometric stiffness: the packed matrix; stresses: the nodal stress values it left.
  size_t ValuesAt = 0;
  int HasFull = 0;
  int HasMatrix = 0;  // nonlinear loop: a packed matrix follows the force
  int ForceCount = 0;  // nonlinear loop: the internal force f[1..ForceCount] comes first
  int LoadFlag = 0;  // the routine raised ElementControl.ElementLoadFlag
  int GapRow = 0;    // a gap's row (0: it takes none), and the record it made of itself
  int GapRecorded = 0;
  GapRecord Gap;
  char Stop[128] = {};
  int Lm[MaxElementValues + 1] = {};
  int Nodes[MaxElementNodes + 1] = {};
  int Enod = 0, ValuesPerNode = 0, Nskew = 0;
  int SkewSystem[MaxElementNodes + 1] = {};
  double SkewRotation[MaxElementNodes + 1][9] = {};
  double LumpedMass[MaxElementValues + 1] = {};
};

struct ThreadChunk {
  std::vector<ThreadElement> Elements;
  std::vector<HeldIo> Io;
  std::vector<unsigned char> Bytes;
  std::vector<double> Values;
  void Clear(size_t elements) {
    Elements.assign(elements, ThreadElement{});
    Io.clear();
    Bytes.clear();
    Values.clear();
  }
};

// For the life of a threaded pass: the element library's file hooks hold on the threads that run
// elements and pass through on the calling thread.
struct HeldElementHooks {
  HeldElementHooks();
  ~HeldElementHooks();
  HeldElementHooks(const HeldElementHooks&) = delete;
  HeldElementHooks& operator=(const HeldElementHooks&) = delete;
};

// On a thread that runs the elements of `chunk`: their output is held in it.
struct HoldingChunk {
  explicit HoldingChunk(ThreadChunk& chunk);
  ~HoldingChunk();
  HoldingChunk(const HoldingChunk&) = delete;
  HoldingChunk& operator=(const HoldingChunk&) = delete;
};

// While set, what the elements of this thread write is dropped (an element run or set up for
// the state it leaves only).
void DiscardHeldOutput(bool discard);
// Applies one held write or text; a nodal stress entry takes its unset values from `carried` and
// goes to its node's next place by `nodeTable`.
void ApplyHeldIo(ThreadChunk& chunk, const HeldIo& io, const double* carried, int32_t* nodeTable);
// A line of the element loop's own (an element's stress head): held on a thread, else listed.
void ListElementHead(const char* text);
// ReadLoadRecord, under the lock that threads running elements share.
int ReadLoadRecordShared(int slot, int node, LoadRecord& r);
