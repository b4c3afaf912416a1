// The question reader: a question typed in words read into a request for one capability of a
// model and answered, and the capabilities ranked by the words of a query as it is typed. Both
// read one index of the model, built on first use and shared by all threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "pack/records.h"

namespace veltra {

// The AskReply: the capability, the stated inputs, the asked target, how the question was read
// and either what is still needed or the computed answer; or an outcome with its message. Every
// problem with the question is an outcome, never a failure.
JsonValue ask(const Model& model, std::string_view question);

// Why each token of the question counts as read by the reading its reply is given from: a line
// for each token as written, with the role some step read it in ("unread" where none did). Empty
// where no reading was checked whole (a reading that needs inputs is not).
std::string reading_record(const Model& model, std::string_view question);

// The compact JSON text of an array of at most `limit` hits, best first; each hit holds "key",
// "name", "kind", "topic", "score" and "snippet".
std::string search_capabilities(const Model& model, std::string_view query, size_t limit);

}  // namespace veltra
