// The node, element and gap text files of the MODIFYMESH and MESH items, read into a small
// mesh of four nodes. The first byte chooses the reader, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_program.h"
#include "mesh/MeshEdit.h"
#include "shell/Dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& folder = fuzzsupport::ProgramFolder();
  const std::string path = folder + "/fuzzed_nodes.txt";
  const uint8_t kind = data[0];
  if (!fuzzsupport::WriteBytes(path, data + 1, size - 1)) return 0;
  fuzzsupport::EmptyMesh();
  for (const char* node : {"ANODE 0 0 0", "ANODE 1 0 0", "ANODE 1 1 0", "ANODE 0 1 0"}) RunCommand(node);
  int used = 0;
  switch (kind % 5) {
    case 0: ModifyNodesFromFile(path.c_str(), &used); break;
    case 1: MnodeFromFile(path.c_str(), &used); break;
    case 2: ReadGapFile(path.c_str()); break;
    case 3: ReadNodeAddFile(path.c_str()); break;
    default: ReadElementFile(path.c_str()); break;
  }
  fuzzsupport::EmptyMesh();
  fuzzsupport::AfterInput();
  return 0;
}
