// display-build SOURCE_DIR OUT.cpp: checks the display sources and writes the C++ source that
// embeds the display model and the model index.
// display-build SOURCE_DIR DISPLAY.json INDEX.json: writes the two documents themselves.
#include <cstdio>
#include <fstream>
#include <string>

#include "display_sources.h"

namespace {

bool write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (out.flush()) return true;
  std::fprintf(stderr, "display-build: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: display-build SOURCE_DIR OUT.cpp | display-build SOURCE_DIR DISPLAY.json INDEX.json\n");
    return 2;
  }
  veltra::DisplayBuild build = veltra::build_display_texts(argv[1]);
  for (const std::string& e : build.errors) std::fprintf(stderr, "display-build: %s\n", e.c_str());
  if (!build.errors.empty()) return 1;
  if (argc == 4) return write_file(argv[2], build.display_text) && write_file(argv[3], build.index_text) ? 0 : 1;
  std::optional<std::string> source = veltra::display_texts_source(build.display_text, build.index_text);
  if (!source) {
    std::fprintf(stderr, "display-build: a document holds the literal's closing delimiter\n");
    return 1;
  }
  return write_file(argv[2], *source) ? 0 : 1;
}
