// Reading the engine's result files back in the engine's tests: whole text and binary files and
// little-endian words at byte positions.
#pragma once

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace enginetest {

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

// The value at byte `pos`; 0 when the file ends before it.
template <class T>
T At(const std::vector<unsigned char>& b, std::size_t pos) {
  T v{};
  if (pos + sizeof v <= b.size()) std::memcpy(&v, b.data() + pos, sizeof v);
  return v;
}

}  // namespace enginetest
