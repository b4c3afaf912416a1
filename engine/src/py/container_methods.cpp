// call_method's dispatch by receiver kind, and the methods of List, Tuple, Dict and Set.
//
// Searches are linear scans with values_equal_checked: the containers procedures build are
// small, and a nesting too deep to compare fails the method rather than reading as "not equal".
// Comparisons run under a reading borrow (an item may hold the receiver itself); the
// changing borrow is held only for the change, and released items are destroyed after it.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "py/builtins.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/methods.h"
#include "py/text.h"
#include "pyre/regex.h"
#include "pysym/pysym.h"

namespace veltra {
namespace detail {
namespace {

PyError missing_argument(std::string_view name) { return PyError::type(std::string(name) + "() missing an argument"); }

// Returns a pointer into args so the caller can bind a reference after TRY; the pointer is valid
// as long as args is.
PyResult<const PyValue*> required(MethodArgs args, size_t i, std::string_view name) {
  if (i >= args.size()) return missing_argument(name);
  return &args[i];
}

PyError not_in_list(const PyValue& x) {
  PyResult<std::string> shown = repr_checked(x);
  if (shown.is_error()) return shown.release_error();
  return PyError::value(shown.value() + " is not in list");
}

PyResult<bool> holds(const ValueVec& items, const PyValue& x) { return TRY(position_of(items, x)).has_value(); }

// Each equal item adds one, so True and 1.0 both count toward count(1).
PyResult<int64_t> count_equal(const ValueVec& items, const PyValue& x) {
  int64_t n = 0;
  for (const PyValue& item : items) n += TRY(values_equal_checked(item, x));
  return n;
}

// ---------------------------------------------------------------------------
// Sequence methods shared by List and Tuple

PyResult<PyValue> sequence_index(const ValueVec& items, std::string_view name, MethodArgs args) {
  // Returns the position of the first equal item; no start or stop arguments are read.
  const PyValue& x = *TRY(required(args, 0, name));
  std::optional<size_t> at = TRY(position_of(items, x));
  if (!at) return not_in_list(x);
  return py_int(static_cast<int64_t>(*at));
}

PyResult<PyValue> sequence_count(const ValueVec& items, std::string_view name, MethodArgs args) {
  const PyValue& x = *TRY(required(args, 0, name));
  return py_int(TRY(count_equal(items, x)));
}

// ---------------------------------------------------------------------------
// List

PyResult<PyValue> list_append(const PyValue& recv, std::string_view name, MethodArgs args) {
  const PyValue& x = *TRY(required(args, 0, name));
  ListObj& l = recv.as_list();
  ExclusiveBorrow change(l.guard);
  // The list stores a value_clone of the argument.
  l.items.push_back(value_clone(x));
  return py_none();
}

PyResult<PyValue> list_extend(const PyValue& recv, std::string_view name, MethodArgs args) {
  // Taken whole before the list is touched, so a list extended by itself doubles.
  ValueVec more = TRY(collect_items(*TRY(required(args, 0, name))));
  ListObj& l = recv.as_list();
  ExclusiveBorrow change(l.guard);
  // The combined size is checked before anything is inserted, so an extend that is too large
  // leaves the list unchanged.
  TRY(check_result_size(l.items.size() + more.size(), "items"));
  l.items.insert(l.items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  return py_none();
}

PyResult<PyValue> list_insert(const PyValue& recv, std::string_view name, MethodArgs args) {
  int64_t i = TRY(value_to_i64(*TRY(required(args, 0, name))));
  const PyValue& x = *TRY(required(args, 1, name));
  ListObj& l = recv.as_list();
  ExclusiveBorrow change(l.guard);
  const int64_t n = static_cast<int64_t>(l.items.size());
  // Python-style clamping: with 3 items, -10 becomes 0 and 10 becomes 3, which appends.
  if (i < 0) i = std::max<int64_t>(i + n, 0);
  i = std::min(i, n);
  l.items.insert(l.items.begin() + i, value_clone(x));
  return py_none();
}

PyResult<PyValue> list_pop(const PyValue& recv, std::string_view, MethodArgs args) {
  ListObj& l = recv.as_list();
  const int64_t n = static_cast<int64_t>(l.items.size());
  // An empty list fails before the argument is read; the index is where pop() would look.
  if (n == 0) return PyError::index_error(-1);
  int64_t i = n - 1;
  if (!args.empty()) {
    i = TRY(value_to_i64(args[0]));
    if (i < 0) i += n;
    // Example: with 3 items, pop(-1) takes index 2, while pop(5) fails and reports 5.
    if (i < 0 || i >= n) return PyError::index_error(i);
  }
  ExclusiveBorrow change(l.guard);
  // The item is moved out before erase shifts the rest down.
  PyValue item = std::move(l.items[static_cast<size_t>(i)]);
  l.items.erase(l.items.begin() + i);
  return item;
}

PyResult<PyValue> list_remove(const PyValue& recv, std::string_view name, MethodArgs args) {
  const PyValue& x = *TRY(required(args, 0, name));
  ListObj& l = recv.as_list();
  std::optional<size_t> at;
  {
    SharedBorrow read(l.guard);
    // Only the search runs under the shared borrow; the change waits for the exclusive borrow
    // below.
    at = TRY(position_of(l.items, x));
  }
  if (!at) return PyError::value("list.remove(x): x not in list");
  // removed outlives the exclusive borrow, so the item is destroyed after the guard is released.
  PyValue removed;
  {
    ExclusiveBorrow change(l.guard);
    removed = std::move(l.items[*at]);
    l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(*at));
  }
  return py_none();
}

PyResult<PyValue> list_index(const PyValue& recv, std::string_view name, MethodArgs args) {
  ListObj& l = recv.as_list();
  SharedBorrow read(l.guard);
  return sequence_index(l.items, name, args);
}

PyResult<PyValue> list_count(const PyValue& recv, std::string_view name, MethodArgs args) {
  ListObj& l = recv.as_list();
  SharedBorrow read(l.guard);
  return sequence_count(l.items, name, args);
}

PyResult<PyValue> list_clear(const PyValue& recv, std::string_view, MethodArgs) {
  ListObj& l = recv.as_list();
  ValueVec old;
  {
    ExclusiveBorrow change(l.guard);
    // The swap empties the list under the borrow; the items in old are destroyed at return.
    old.swap(l.items);
  }
  return py_none();
}

PyResult<PyValue> list_copy(const PyValue& recv, std::string_view, MethodArgs) {
  ListObj& l = recv.as_list();
  SharedBorrow read(l.guard);
  return new_list(l.items);
}

// Appends x unless an equal item is present now.
PyResult<void> list_add_one(ListObj& l, const PyValue& x) {
  // The check and the append use two separate borrows; x is appended only when the check found no
  // equal item.
  bool present;
  {
    SharedBorrow read(l.guard);
    present = TRY(holds(l.items, x));
  }
  if (present) return {};
  ExclusiveBorrow change(l.guard);
  l.items.push_back(value_clone(x));
  return {};
}

PyResult<PyValue> list_add(const PyValue& recv, std::string_view name, MethodArgs args) {
  TRY(list_add_one(recv.as_list(), *TRY(required(args, 0, name))));
  return py_none();
}

PyResult<PyValue> list_update(const PyValue& recv, std::string_view name, MethodArgs args) {
  ValueVec more = TRY(collect_items(*TRY(required(args, 0, name))));
  // Each item is added in turn, so duplicates inside the argument are added once: [1] updated with
  // [2, 2] gives [1, 2].
  for (const PyValue& x : more) TRY(list_add_one(recv.as_list(), x));
  return py_none();
}

// Besides the list methods, List accepts add and update, which append only items that are absent.
constexpr MethodEntry LIST_METHODS[] = {
    {"add", list_add},     {"append", list_append}, {"clear", list_clear},   {"copy", list_copy},
    {"count", list_count}, {"extend", list_extend}, {"index", list_index},   {"insert", list_insert},
    {"pop", list_pop},     {"remove", list_remove}, {"update", list_update},
};
// Table order is checked at compile time; new entries must go in name order.
static_assert(method_table_sorted(LIST_METHODS), "LIST_METHODS must stay sorted by name");

// ---------------------------------------------------------------------------
// Tuple

PyResult<PyValue> tuple_index(const PyValue& recv, std::string_view name, MethodArgs args) {
  return sequence_index(recv.as_tuple().items, name, args);
}

PyResult<PyValue> tuple_count(const PyValue& recv, std::string_view name, MethodArgs args) {
  return sequence_count(recv.as_tuple().items, name, args);
}

constexpr MethodEntry TUPLE_METHODS[] = {{"count", tuple_count}, {"index", tuple_index}};
static_assert(method_table_sorted(TUPLE_METHODS), "TUPLE_METHODS must stay sorted by name");

// ---------------------------------------------------------------------------
// Dict

PyResult<std::optional<size_t>> key_position(const PairVec& pairs, const PyValue& key) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (TRY(values_equal_checked(pairs[i].first, key))) return std::optional<size_t>(i);
  }
  return std::optional<size_t>();
}

// The optional second argument, cloned, or None when it is absent.
PyValue default_arg(MethodArgs args) { return args.size() > 1 ? value_clone(args[1]) : py_none(); }

PyResult<PyValue> dict_get(const PyValue& recv, std::string_view name, MethodArgs args) {
  const PyValue& key = *TRY(required(args, 0, name));
  DictObj& d = recv.as_dict();
  SharedBorrow read(d.guard);
  std::optional<size_t> at = TRY(key_position(d.items, key));
  if (at) return d.items[*at].second;
  return default_arg(args);
}

PyResult<PyValue> dict_pop(const PyValue& recv, std::string_view name, MethodArgs args) {
  const PyValue& key = *TRY(required(args, 0, name));
  DictObj& d = recv.as_dict();
  std::optional<size_t> at;
  {
    SharedBorrow read(d.guard);
    at = TRY(key_position(d.items, key));
  }
  if (!at) {
    // With a default, a missing key returns the default instead of raising KeyError.
    if (args.size() > 1) return value_clone(args[1]);
    return key_error(key);
  }
  std::pair<PyValue, PyValue> removed;
  {
    ExclusiveBorrow change(d.guard);
    // The pair is moved out before erase, so both of its values are destroyed after the borrow.
    removed = std::move(d.items[*at]);
    d.items.erase(d.items.begin() + static_cast<std::ptrdiff_t>(*at));
  }
  return std::move(removed.second);
}

PyResult<PyValue> dict_update(const PyValue& recv, std::string_view name, MethodArgs args) {
  const PyValue& other = *TRY(required(args, 0, name));
  if (!other.is(Kind::Dict)) return PyError::unsupported("dict.update with a non-dict");
  // A snapshot first: a dict updated with itself stays as it is.
  PairVec pairs;
  {
    SharedBorrow read(other.as_dict().guard);
    pairs = other.as_dict().items;
  }
  // Each pair goes through value_setitem: a key equal to an existing one replaces its value in
  // place, and new keys are appended in the order they have in other.
  for (auto& [key, value] : pairs) TRY(value_setitem(recv, key, std::move(value)));
  return py_none();
}

// A new List of one view of each pair, in insertion order.
template <class View>
PyValue dict_view(const PyValue& recv, View view) {
  DictObj& d = recv.as_dict();
  SharedBorrow read(d.guard);
  ValueVec out;
  out.reserve(d.items.size());
  for (const auto& pair : d.items) out.push_back(view(pair));
  return new_list(std::move(out));
}

PyResult<PyValue> dict_items(const PyValue& recv, std::string_view, MethodArgs) {
  // Each pair becomes a two-item tuple of key and value.
  return dict_view(recv, [](const auto& pair) { return new_tuple({pair.first, pair.second}); });
}

PyResult<PyValue> dict_keys(const PyValue& recv, std::string_view, MethodArgs) {
  return dict_view(recv, [](const auto& pair) { return pair.first; });
}

PyResult<PyValue> dict_values(const PyValue& recv, std::string_view, MethodArgs) {
  return dict_view(recv, [](const auto& pair) { return pair.second; });
}

PyResult<PyValue> dict_copy(const PyValue& recv, std::string_view, MethodArgs) {
  DictObj& d = recv.as_dict();
  SharedBorrow read(d.guard);
  return new_dict(d.items);
}

PyResult<PyValue> dict_clear(const PyValue& recv, std::string_view, MethodArgs) {
  DictObj& d = recv.as_dict();
  PairVec old;
  {
    ExclusiveBorrow change(d.guard);
    old.swap(d.items);
  }
  return py_none();
}

constexpr MethodEntry DICT_METHODS[] = {
    {"clear", dict_clear}, {"copy", dict_copy}, {"get", dict_get},       {"items", dict_items},
    {"keys", dict_keys},   {"pop", dict_pop},   {"update", dict_update}, {"values", dict_values},
};
static_assert(method_table_sorted(DICT_METHODS), "DICT_METHODS must stay sorted by name");

// ---------------------------------------------------------------------------
// Set
//
// Every method works from a snapshot of the receiver's items; the methods that replace
// them compute the new items first and swap them in at once, so a set given as its own
// argument acts as a separate equal set. Methods other than add, remove and discard get
// their arguments already collected (`rows`).

ValueVec set_snapshot(SetObj& s) {
  SharedBorrow read(s.guard);
  return s.items;
}

void set_replace(const PyValue& recv, ValueVec items) {
  SetObj& s = recv.as_set();
  {
    // The swap installs the new items and hands the old ones back to the parameter.
    ExclusiveBorrow change(s.guard);
    s.items.swap(items);
  }
  // `items` now holds the old contents and is released here, outside the borrow.
}

PyResult<PyValue> set_add(const PyValue& recv, std::string_view name, MethodArgs args) {
  const PyValue& x = *TRY(required(args, 0, name));
  SetObj& s = recv.as_set();
  // Membership is tested on a snapshot, and the item is then appended under the exclusive borrow.
  if (TRY(holds(set_snapshot(s), x))) return py_none();
  ExclusiveBorrow change(s.guard);
  s.items.push_back(value_clone(x));
  return py_none();
}

PyResult<PyValue> set_remove_or_discard(const PyValue& recv, std::string_view name, MethodArgs args,
                                        bool must_exist) {
  const PyValue& x = *TRY(required(args, 0, name));
  // Works on a copy: the item is erased from the snapshot and the whole vector is swapped back in.
  ValueVec items = set_snapshot(recv.as_set());
  std::optional<size_t> at = TRY(position_of(items, x));
  if (!at) {
    // remove of a missing item raises a KeyError naming it, while discard returns None.
    if (must_exist) return key_error(x);
    return py_none();
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(*at));
  set_replace(recv, std::move(items));
  return py_none();
}

PyResult<PyValue> set_remove(const PyValue& recv, std::string_view name, MethodArgs args) {
  return set_remove_or_discard(recv, name, args, true);
}

PyResult<PyValue> set_discard(const PyValue& recv, std::string_view name, MethodArgs args) {
  return set_remove_or_discard(recv, name, args, false);
}

using Rows = std::vector<ValueVec>;
using SetFn = PyResult<PyValue> (*)(const PyValue& recv, std::string_view name, const Rows& rows);

// Like MethodEntry, but its function receives the collected rows instead of the raw arguments.
struct SetEntry {
  std::string_view name;
  SetFn fn;
};

PyResult<const ValueVec*> first_row(const Rows& rows, std::string_view name) {
  if (rows.empty()) return missing_argument(name);
  return &rows[0];
}

PyResult<ValueVec> set_union_of(const PyValue& recv, const Rows& rows) {
  // Starts from the receiver's items and appends each row item that has no equal in out, which
  // also drops duplicates inside a row: {1} united with [2, 2, 1] gives {1, 2}.
  ValueVec out = set_snapshot(recv.as_set());
  for (const ValueVec& row : rows) {
    for (const PyValue& x : row) {
      if (!TRY(holds(out, x))) out.push_back(x);
    }
  }
  return out;
}

// Whether x is in every row (`in_all`) or in none of them.
PyResult<bool> in_rows(const Rows& rows, const PyValue& x, bool in_all) {
  for (const ValueVec& row : rows) {
    // With in_all the loop fails at the first row lacking x, and without it at the first row
    // holding x. With no rows both return true, so intersection() and difference() with no
    // arguments copy the set.
    if (TRY(holds(row, x)) != in_all) return false;
  }
  return true;
}

PyResult<ValueVec> set_intersection_of(const PyValue& recv, const Rows& rows) {
  ValueVec out;
  // Keeps the receiver's order; duplicates in the rows have no effect.
  for (PyValue& x : set_snapshot(recv.as_set())) {
    if (TRY(in_rows(rows, x, true))) out.push_back(std::move(x));
  }
  return out;
}

PyResult<ValueVec> set_difference_of(const PyValue& recv, const Rows& rows) {
  ValueVec out;
  for (PyValue& x : set_snapshot(recv.as_set())) {
    if (TRY(in_rows(rows, x, false))) out.push_back(std::move(x));
  }
  return out;
}

PyResult<PyValue> set_union(const PyValue& recv, std::string_view, const Rows& rows) {
  // out has no two equal items, as set_union_of builds it.
  return new_set_unchecked(TRY(set_union_of(recv, rows)));
}
PyResult<PyValue> set_update(const PyValue& recv, std::string_view, const Rows& rows) {
  set_replace(recv, TRY(set_union_of(recv, rows)));
  return py_none();
}
PyResult<PyValue> set_intersection(const PyValue& recv, std::string_view, const Rows& rows) {
  return new_set_unchecked(TRY(set_intersection_of(recv, rows)));
}
PyResult<PyValue> set_intersection_update(const PyValue& recv, std::string_view, const Rows& rows) {
  set_replace(recv, TRY(set_intersection_of(recv, rows)));
  return py_none();
}
PyResult<PyValue> set_difference(const PyValue& recv, std::string_view, const Rows& rows) {
  return new_set_unchecked(TRY(set_difference_of(recv, rows)));
}
PyResult<PyValue> set_difference_update(const PyValue& recv, std::string_view, const Rows& rows) {
  set_replace(recv, TRY(set_difference_of(recv, rows)));
  return py_none();
}

PyResult<PyValue> set_symmetric_difference(const PyValue& recv, std::string_view name, const Rows& rows) {
  // The argument is deduplicated first, since the receiver's items are already distinct. Items
  // only in the receiver come first, then items only in the argument: {1, 2} against [2, 3, 3]
  // gives {1, 3}.
  const ValueVec other = TRY(distinct_values(*TRY(first_row(rows, name))));
  ValueVec mine = set_snapshot(recv.as_set());
  ValueVec out;
  for (const PyValue& x : mine) {
    if (!TRY(holds(other, x))) out.push_back(x);
  }
  for (const PyValue& x : other) {
    if (!TRY(holds(mine, x))) out.push_back(x);
  }
  return new_set_unchecked(std::move(out));
}

// Every item of `items` is in `within`.
PyResult<bool> all_held(const ValueVec& items, const ValueVec& within) {
  for (const PyValue& x : items) {
    if (!TRY(holds(within, x))) return false;
  }
  return true;
}

PyResult<PyValue> set_issubset(const PyValue& recv, std::string_view name, const Rows& rows) {
  // The argument may hold duplicates; it only needs to contain each item of the receiver.
  const ValueVec& other = *TRY(first_row(rows, name));
  return py_bool(TRY(all_held(set_snapshot(recv.as_set()), other)));
}

PyResult<PyValue> set_issuperset(const PyValue& recv, std::string_view name, const Rows& rows) {
  const ValueVec& other = *TRY(first_row(rows, name));
  // The same test as issubset with the two sides swapped.
  return py_bool(TRY(all_held(other, set_snapshot(recv.as_set()))));
}

PyResult<PyValue> set_isdisjoint(const PyValue& recv, std::string_view name, const Rows& rows) {
  const ValueVec& other = *TRY(first_row(rows, name));
  for (const PyValue& x : set_snapshot(recv.as_set())) {
    if (TRY(holds(other, x))) return py_bool(false);
  }
  return py_bool(true);
}

PyResult<PyValue> set_pop(const PyValue& recv, std::string_view, const Rows&) {
  ValueVec items = set_snapshot(recv.as_set());
  // The item removed is the first one in stored order.
  if (items.empty()) return PyError::key("'pop from an empty set'");
  PyValue first = std::move(items.front());
  items.erase(items.begin());
  set_replace(recv, std::move(items));
  return first;
}

PyResult<PyValue> set_clear(const PyValue& recv, std::string_view, const Rows&) {
  set_replace(recv, {});
  return py_none();
}

PyResult<PyValue> set_copy(const PyValue& recv, std::string_view, const Rows&) {
  return new_set_unchecked(set_snapshot(recv.as_set()));
}

// add, remove and discard take their argument as it is; every other name (an unknown one
// included) has its arguments collected first.
constexpr MethodEntry SET_ITEM_METHODS[] = {{"add", set_add}, {"discard", set_discard}, {"remove", set_remove}};
static_assert(method_table_sorted(SET_ITEM_METHODS), "SET_ITEM_METHODS must stay sorted by name");

constexpr SetEntry SET_METHODS[] = {
    {"clear", set_clear},
    {"copy", set_copy},
    {"difference", set_difference},
    {"difference_update", set_difference_update},
    {"intersection", set_intersection},
    {"intersection_update", set_intersection_update},
    {"isdisjoint", set_isdisjoint},
    {"issubset", set_issubset},
    {"issuperset", set_issuperset},
    {"pop", set_pop},
    {"symmetric_difference", set_symmetric_difference},
    {"union", set_union},
    {"update", set_update},
};
static_assert(std::ranges::is_sorted(SET_METHODS, {}, &SetEntry::name), "SET_METHODS must stay sorted by name");

PyResult<PyValue> call_set_method(const PyValue& recv, std::string_view name, MethodArgs args) {
  // add, remove and discard get the raw arguments; for any other name, known or not, every
  // argument is collected before the name is looked up, so collection errors come before an
  // unknown-method error.
  if (const MethodEntry* m = find_method(SET_ITEM_METHODS, name)) return m->fn(recv, name, args);
  Rows rows;
  rows.reserve(args.size());
  for (const PyValue& a : args) rows.push_back(TRY(collect_items(a)));
  // lower_bound relies on the sorted order that the static_assert above checks.
  const SetEntry* it = std::ranges::lower_bound(SET_METHODS, name, {}, &SetEntry::name);
  if (it == std::end(SET_METHODS) || it->name != name) return PyError::unsupported("method set." + std::string(name));
  return it->fn(recv, name, rows);
}

// ---------------------------------------------------------------------------
// Pattern: the searches hand over to the regular-expression operations.

PyResult<std::string_view> pattern_text(MethodArgs args, size_t i) {
  // Checks only the kind; each caller checks that i is in range first.
  if (!args[i].is(Kind::Str)) return PyError::type("a str is required");
  return std::string_view(args[i].as_str());
}

PyResult<int64_t> optional_int(MethodArgs args, size_t i) {
  // An absent optional integer defaults to 0.
  if (i >= args.size()) return int64_t{0};
  return value_to_i64(args[i]);
}

PyError pattern_missing_text(std::string_view name) { return PyError::type(std::string(name) + "()"); }

// search and match: re_search chooses its mode by the name.
PyResult<PyValue> pattern_search(const PyValue& recv, std::string_view name, MethodArgs args) {
  if (args.empty()) return pattern_missing_text(name);
  // The text is checked for kind here, but re_search receives the original value.
  TRY(pattern_text(args, 0));
  const int64_t pos = TRY(optional_int(args, 1));
  return re_search(pattern_of(recv), name, args[0], pos);
}

PyResult<PyValue> pattern_split(const PyValue& recv, std::string_view name, MethodArgs args) {
  if (args.empty()) return pattern_missing_text(name);
  std::string_view text = TRY(pattern_text(args, 0));
  const int64_t maxsplit = TRY(optional_int(args, 1));
  return re_split(pattern_of(recv), text, maxsplit);
}

PyResult<PyValue> pattern_sub(const PyValue& recv, std::string_view name, MethodArgs args) {
  if (args.size() < 2) return pattern_missing_text(name);
  // For sub the text is the second argument and the one checked; the first, the replacement, is
  // passed on as given.
  TRY(pattern_text(args, 1));
  return re_sub(pattern_of(recv), args[0], args[1]);
}

constexpr MethodEntry PATTERN_METHODS[] = {
    {"match", pattern_search}, {"search", pattern_search}, {"split", pattern_split}, {"sub", pattern_sub}};
static_assert(method_table_sorted(PATTERN_METHODS), "PATTERN_METHODS must stay sorted by name");

// ---------------------------------------------------------------------------

template <size_t N>
PyResult<PyValue> dispatch(const MethodEntry (&table)[N], const PyValue& recv, std::string_view name,
                           MethodArgs args, std::string_view unknown_prefix) {
  const MethodEntry* m = find_method(table, name);
  if (!m) [[unlikely]] return PyError::unsupported(std::string(unknown_prefix) + std::string(name));
  return m->fn(recv, name, args);
}

}  // namespace
}  // namespace detail

// Routes by receiver kind: Str, Sym and Poly to their own dispatchers, Set to call_set_method,
// Match to match_method with its arguments copied into a ValueVec, and List, Tuple, Dict and
// Pattern through their sorted tables.
PyResult<PyValue> call_method(const PyValue& receiver, std::string_view name, MethodArgs args) {
  using namespace detail;
  switch (receiver.kind()) {
    case Kind::Str: return call_str_method(receiver, name, args);
    case Kind::List: return dispatch(LIST_METHODS, receiver, name, args, "method .");
    case Kind::Tuple: return dispatch(TUPLE_METHODS, receiver, name, args, "method .");
    case Kind::Dict: return dispatch(DICT_METHODS, receiver, name, args, "method .");
    case Kind::Set: return call_set_method(receiver, name, args);
    case Kind::Pattern: return dispatch(PATTERN_METHODS, receiver, name, args, "re.");
    case Kind::Match: return match_method(match_of(receiver), name, ValueVec(args.begin(), args.end()));
    case Kind::Sym: return call_sym_method(receiver, name, args);
    case Kind::Poly: return call_poly_method(receiver, name, args);
    case Kind::None:
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Complex:
    case Kind::Fraction:
    case Kind::Function:
    // These kinds have no methods and fall through to the unsupported error, which names the
    // method.
    case Kind::Mpf: break;
  }
  return PyError::unsupported("method ." + std::string(name));
}

}  // namespace veltra
