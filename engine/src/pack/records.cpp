/*
 * Looks up records of a loaded pack. Both capability overloads share one template that scans the
 * vector in order and stops at the first equal key, while kinds are found by name through the
 * model's map.
 */
#include "pack/records.h"

#include <algorithm>

namespace veltra {

namespace {

// A linear scan, so a lookup costs time in proportion to the number of records; the pointer stays
// valid only while the vector is not resized.
template <class Record>
const Record* first_with_key(const std::vector<Record>& records, std::string_view key) {
  auto it = std::find_if(records.begin(), records.end(), [key](const Record& r) { return r.key == key; });
  return it == records.end() ? nullptr : &*it;
}

}  // namespace

const Procedure* find_capability_record(const std::vector<Procedure>& records, std::string_view key) {
  return first_with_key(records, key);
}

const Relation* find_capability_record(const std::vector<Relation>& records, std::string_view key) {
  return first_with_key(records, key);
}

// The pointer refers into model.kinds and lives as long as that map entry.
const QuantityKind* find_kind(const Model& model, std::string_view name) {
  auto it = model.kinds.find(name);
  return it == model.kinds.end() ? nullptr : &it->second;
}

}  // namespace veltra
