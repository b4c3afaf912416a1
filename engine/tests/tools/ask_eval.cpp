// ask-eval: one command a line, one line of output for each, against the shipped model.
//   ask: TEXT       the AskReply of the question TEXT as compact JSON
//   search N: TEXT  the search hits of the query TEXT, at most N of them
// Anything else is answered with an error line, so that output lines stay in step with input.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "ask/ask.h"
#include "lib/json.h"
#include "lib/model.h"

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

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  const veltra::Model& model = veltra::electronics_engineering_model();
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string out = eval_line(model, line);
    out.push_back('\n');
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
  }
}
