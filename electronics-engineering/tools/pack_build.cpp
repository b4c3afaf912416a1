// pack-build SOURCE_DIR OUT: validates the engine pack sources and writes the stored pack.
// OUT ending in ".cpp" receives the C++ source that embeds it; any other OUT the text itself.
#include <cstdio>
#include <fstream>
#include <string>

#include "pack_sources.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack-build SOURCE_DIR OUT\n");
    return 2;
  }
  veltra::PackBuild build = veltra::build_pack_text(argv[1]);
  for (const std::string& e : build.errors) std::fprintf(stderr, "pack-build: %s\n", e.c_str());
  if (!build.errors.empty()) return 1;
  const std::string out_path = argv[2];
  std::string content = build.text;
  if (out_path.size() > 4 && out_path.compare(out_path.size() - 4, 4, ".cpp") == 0) {
    std::optional<std::string> source = veltra::pack_text_source(build.text);
    if (!source) {
      std::fprintf(stderr, "pack-build: the pack text holds the literal's closing delimiter\n");
      return 1;
    }
    content = std::move(*source);
  }
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.flush()) {
    std::fprintf(stderr, "pack-build: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
