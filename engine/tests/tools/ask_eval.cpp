// ask-eval: one command a line, one line of output for each, against the shipped model, or with
// --pack FILE against the engine pack in FILE (its relations are read by the relation reader).
//   ask: TEXT       the AskReply of the question TEXT as compact JSON
//   search N: TEXT  the search hits of the query TEXT, at most N of them
// Anything else is answered with an error line, so that output lines stay in step with input.
// The reader's trace (VELTRA_ASK_DEBUG=1) goes to standard error, before the reply it explains.
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "ask/ask.h"
#include "lib/json.h"
#include "lib/model.h"
#include "pack/load_pack.h"

namespace {

std::string eval_line(const veltra::Model& model, std::string_view line) {
  if (line.starts_with("ask: ")) return veltra::write_json(veltra::ask(model, line.substr(5)));
  if (line.starts_with("search ")) {
    std::string_view rest = line.substr(7);
    size_t limit = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), limit);
    std::string_view after(end, static_cast<size_t>(rest.data() + rest.size() - end));
    if (ec == std::errc() && after.starts_with(": ")) return veltra::search_capabilities(model, after.substr(2), limit);
  }
  return "error: expected \"ask: TEXT\" or \"search N: TEXT\"";
}

std::optional<veltra::Model> load_pack_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "ask-eval: cannot read " << path << "\n";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  veltra::PackLoadResult loaded = veltra::load_pack_text(text.str());
  if (!loaded.ok()) {
    std::cerr << "ask-eval: " << path << ": " << loaded.message() << "\n";
    return std::nullopt;
  }
  veltra::Model model = std::move(loaded).model();
  model.run = veltra::electronics_engineering_model().run;
  return model;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::optional<veltra::Model> pack_model;
  if (argc == 3 && std::string_view(argv[1]) == "--pack") {
    pack_model = load_pack_file(argv[2]);
    if (!pack_model) return 2;
  } else if (argc != 1) {
    std::cerr << "usage: ask-eval [--pack FILE] < commands\n";
    return 2;
  }
  const veltra::Model& model = pack_model ? *pack_model : veltra::electronics_engineering_model();
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string out = eval_line(model, line);
    out.push_back('\n');
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
  }
}
