// unpack-seeds SEEDS_FILE DIR: writes each line of SEEDS_FILE as one file of DIR (named by its
// line number), undoing the escapes \\ \n \r and \xHH. Blank lines and lines starting with #
// are no seeds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescape(const std::string& line, std::string& out) {
  out.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i == line.size()) return false;
    switch (line[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        const int hi = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
        const int lo = i + 2 < line.size() ? hex_digit(line[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: unpack-seeds SEEDS_FILE DIR\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "unpack-seeds: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::filesystem::path dir(argv[2]);
  std::filesystem::create_directories(dir);
  std::string line, seed;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    if (!unescape(line, seed)) {
      std::cerr << argv[1] << ":" << number << ": a bad escape\n";
      return 1;
    }
    std::ofstream(dir / std::to_string(number), std::ios::binary) << seed;
  }
  return 0;
}
