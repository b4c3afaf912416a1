// compute-eval: one compute request as JSON per input line, one answer object per output line,
// computed against the shipped model exactly as the application answers a capability page.
// With --pack FILE the requests are answered against the pack in FILE instead; its native
// procedures run through the shipped model's dispatcher, the others from their output
// expressions, and its relations through the formula path.
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/answer.h"
#include "lib/model.h"
#include "pack/load_pack.h"

namespace {

int usage() {
  std::cerr << "usage: compute-eval [--pack FILE] < requests\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::optional<veltra::Model> pack_model;
  if (argc == 3 && std::string_view(argv[1]) == "--pack") {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << "compute-eval: cannot read " << argv[2] << "\n";
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    veltra::PackLoadResult loaded = veltra::load_pack_text(text.str());
    if (!loaded.ok()) {
      std::cerr << "compute-eval: " << argv[2] << ": " << loaded.message() << "\n";
      return 2;
    }
    pack_model = std::move(loaded).model();
    pack_model->run = veltra::electronics_engineering_model().run;
  } else if (argc != 1) {
    return usage();
  }
  const veltra::Model& model = pack_model ? *pack_model : veltra::electronics_engineering_model();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string answer = veltra::answer_request_text(model, line);
    answer.push_back('\n');
    std::cout.write(answer.data(), static_cast<std::streamsize>(answer.size()));
    std::cout.flush();
  }
}
