#pragma once
// What both build-time generators need: whole files in, byte arrays out as C++ source.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// Writes the bytes as the body of a C++ array initialiser, forty to a line.
template <class Bytes>
void write_byte_list(std::ostream& out, const Bytes& bytes) {
  std::size_t i = 0;
  for (const auto b : bytes) {
    out << static_cast<unsigned>(static_cast<std::uint8_t>(b)) << ',';
    if (++i % 40 == 0) out << '\n';
  }
}
