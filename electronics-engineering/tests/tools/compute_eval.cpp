// compute-eval: one compute request as JSON per input line, one answer object per output line,
// computed against the shipped model exactly as the application answers a capability page.
#include <iostream>
#include <string>

#include "engine/answer.h"
#include "lib/model.h"

int main() {
  std::ios::sync_with_stdio(false);
  const veltra::Model& model = veltra::electronics_engineering_model();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string answer = veltra::answer_request_text(model, line);
    answer.push_back('\n');
    std::cout.write(answer.data(), static_cast<std::streamsize>(answer.size()));
    std::cout.flush();
  }
}
