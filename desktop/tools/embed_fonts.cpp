// embed-fonts OUT.cpp NAME=FILE...: writes the C++ source that stores each font file whole in
// the program, under its face name, in the order given.
//
// The bytes go into string literals of octal escapes: the compiler reads a few megabytes of
// those far faster than a list of integers, and a three-digit octal escape never runs into the
// character after it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Face {
  std::string name;
  std::string bytes;
};

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void append_literal(std::string& out, const std::string& bytes) {
  constexpr size_t PER_LINE = 64;
  static const char OCTAL[] = "01234567";
  for (size_t at = 0; at < bytes.size(); at += PER_LINE) {
    out += "    \"";
    const size_t end = std::min(bytes.size(), at + PER_LINE);
    for (size_t i = at; i < end; ++i) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      out += '\\';
      out += OCTAL[b >> 6];
      out += OCTAL[(b >> 3) & 7];
      out += OCTAL[b & 7];
    }
    out += "\"\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: embed-fonts OUT.cpp NAME=FILE...\n");
    return 2;
  }
  std::vector<Face> faces;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "embed-fonts: expected NAME=FILE, got %s\n", arg.c_str());
      return 2;
    }
    Face face{arg.substr(0, eq), {}};
    if (!read_file(arg.substr(eq + 1), face.bytes) || face.bytes.empty()) {
      std::fprintf(stderr, "embed-fonts: cannot read %s\n", arg.substr(eq + 1).c_str());
      return 1;
    }
    faces.push_back(std::move(face));
  }

  std::string out =
      "// Written by embed-fonts during the build: the program's font faces, stored whole.\n"
      "#include \"fonts/fonts.h\"\n\n"
      "namespace veltra {\n\nnamespace {\n\n";
  for (size_t i = 0; i < faces.size(); ++i) {
    out += "alignas(16) const char FACE_" + std::to_string(i) + "[] =\n";
    append_literal(out, faces[i].bytes);
    out += "    ;\n\n";
  }
  out += "}  // namespace\n\nstd::span<const FontFace> font_faces() {\n  static const FontFace faces[] = {\n";
  for (size_t i = 0; i < faces.size(); ++i) {
    out += "      {\"" + faces[i].name + "\", {reinterpret_cast<const unsigned char*>(FACE_" + std::to_string(i) +
           "), " + std::to_string(faces[i].bytes.size()) + "}},\n";
  }
  out += "  };\n  return faces;\n}\n\n}  // namespace veltra\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out;
  if (!file.flush()) {
    std::fprintf(stderr, "embed-fonts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
