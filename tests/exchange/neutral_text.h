// Small neutral files written by hand: blocks, and records of the material, property, node,
// element and constraint blocks (text only, for the exchange tests and the whole-program runs).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace neutraltest {

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}
inline std::string Block(int id, const std::vector<std::string>& lines) {
  char head[32];
  std::snprintf(head, sizeof head, "%6d", id);
  return "   -1\n" + std::string(head) + "\n" + Lines(lines) + "   -1\n";
}
inline std::string Header(const char* version = "4.41,") { return Block(100, {"<NULL>", version}); }

// A short block-401 record: 32 lines for version 4.41, 33 otherwise.
inline std::vector<std::string> Material401(int id, double e, double nu, int lines) {
  std::vector<std::string> out(std::size_t(lines), "0.,0.,0.,");
  out[0] = std::to_string(id) + ",0,0,0,0,";
  out[1] = "STEEL";
  out[2] = std::to_string(e) + ",0.,0.,";
  out[4] = std::to_string(nu) + ",0.,0.,";
  out[16] = "450.,7.85E-9,0.,0.,";
  return out;
}
// A block-402 record of type `type` with the values p (outline lines `outline`).
inline std::vector<std::string> Property(int id, int material, int type, const std::vector<double>& p,
                                  int outline = 0) {
  std::vector<std::string> out;
  out.push_back(std::to_string(id) + ",0," + std::to_string(material) + "," +
                std::to_string(type) + ",1,0,");
  out.push_back("PROP");
  out.push_back("0,0,0,0,");
  out.push_back("90,");
  for (int i = 0; i < 11; ++i) out.push_back("0,0,0,0,0,0,0,0,");
  out.push_back("0,0,");
  out.push_back("190,");
  for (int l = 0; l < 38; ++l) {
    std::string s;
    for (int i = 0; i < 5; ++i) {
      const std::size_t k = std::size_t(5 * l + i);
      s += (k < p.size() ? std::to_string(p[k]) : std::string("0.")) + ",";
    }
    out.push_back(s);
  }
  out.push_back(std::to_string(outline) + ",");
  for (int i = 0; i < outline; ++i) out.push_back("1,0.,0.,0.,");
  return out;
}
inline std::string Node(int id, double x, double y, double z, int system = 0) {
  char s[160];
  std::snprintf(s, sizeof s, "%d,%d,0,1,46,0,0,0,0,0,0,%g,%g,%g,0,", id, system, x, y, z);
  return s;
}
// Seven lines of an element.
inline std::vector<std::string> Element(int id, int property, int type, int topology,
                                 const std::vector<int>& nodes, int orientation = 0) {
  std::vector<int> slots(20, 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) slots[i] = nodes[i];
  std::string l1, l2;
  for (int i = 0; i < 10; ++i) l1 += std::to_string(slots[std::size_t(i)]) + ",";
  for (int i = 10; i < 20; ++i) l2 += std::to_string(slots[std::size_t(i)]) + ",";
  return {std::to_string(id) + ",124," + std::to_string(property) + "," + std::to_string(type) +
              "," + std::to_string(topology) + ",1," + std::to_string(orientation) + ",0,0,",
          l1, l2, "0.,0.,0.,", "0.,0.,0.,", "0.,0.,0.,", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"};
}
template <typename T>
void Append(std::vector<std::string>* out, const T& more) {
  out->insert(out->end(), more.begin(), more.end());
}

inline std::vector<std::string> ConstraintSet(int set, const std::vector<std::string>& nodal) {
  std::vector<std::string> out = {std::to_string(set) + ",", "FIXED"};
  Append(&out, nodal);
  for (int i = 0; i < 5; ++i) out.push_back("-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,");
  return out;
}

// The lines of the output vector `id` of block 451 in a written file, from its head line to
// its end line.
inline std::vector<std::string> OutputVector(const std::vector<std::string>& lines, int id) {
  const std::string head = "1," + std::to_string(id) + ",1,";
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != head) continue;
    for (std::size_t k = i; k < lines.size(); ++k) {
      out.push_back(lines[k]);
      if (lines[k] == "-1,0.0,") break;
    }
    break;
  }
  return out;
}

}  // namespace neutraltest
