// An input after coercion to its declared type, as a procedure receives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace veltra {

// The order matches the alternatives of CoercedValue's variant.
enum class CoercedKind : uint8_t { Float, Int, Text, Bool, Vector, Matrix, Edges };

// An edge between two named ends. The defaulted equality compares from, to and weight, so an
// absent weight never equals a present one.
struct CoercedEdge {
  std::string from;
  std::string to;
  std::optional<double> weight;
  bool operator==(const CoercedEdge&) const = default;
};

using CoercedMatrix = std::vector<std::vector<double>>;

// One coerced input of exactly one kind. Each factory passes an index tag, so the payload always
// lands in the alternative that CoercedKind names for it and never in another one through implicit
// conversion.
class CoercedValue {
 public:
  static CoercedValue from_float(double x) { return CoercedValue(std::in_place_index<0>, x); }
  static CoercedValue from_int(int64_t i) { return CoercedValue(std::in_place_index<1>, i); }
  static CoercedValue from_text(std::string t) { return CoercedValue(std::in_place_index<2>, std::move(t)); }
  static CoercedValue from_bool(bool b) { return CoercedValue(std::in_place_index<3>, b); }
  static CoercedValue from_vector(std::vector<double> v) { return CoercedValue(std::in_place_index<4>, std::move(v)); }
  static CoercedValue from_matrix(CoercedMatrix m) { return CoercedValue(std::in_place_index<5>, std::move(m)); }
  static CoercedValue from_edges(std::vector<CoercedEdge> e) {
    return CoercedValue(std::in_place_index<6>, std::move(e));
  }

  // The kind is the variant's index cast to the enum, so reordering either the enum or Storage
  // without the other makes kind() lie.
  CoercedKind kind() const { return static_cast<CoercedKind>(value_.index()); }

  // Accessors; the caller has checked the kind.
  double as_float() const { return std::get<0>(value_); }
  // std::get throws std::bad_variant_access when the stored kind differs.
  int64_t as_int() const { return std::get<1>(value_); }
  const std::string& as_text() const { return std::get<2>(value_); }
  bool as_bool() const { return std::get<3>(value_); }
  const std::vector<double>& as_vector() const { return std::get<4>(value_); }
  const CoercedMatrix& as_matrix() const { return std::get<5>(value_); }
  const std::vector<CoercedEdge>& as_edges() const { return std::get<6>(value_); }

  // Values of different kinds compare unequal. Floats compare as doubles, so a NaN payload is
  // never equal to itself.
  bool operator==(const CoercedValue&) const = default;

 private:
  using Storage =
      std::variant<double, int64_t, std::string, bool, std::vector<double>, CoercedMatrix, std::vector<CoercedEdge>>;
  // Private, so values are built only through the factories.
  template <size_t I, class T>
  CoercedValue(std::in_place_index_t<I> tag, T&& v) : value_(tag, std::forward<T>(v)) {}
  Storage value_;
};

}  // namespace veltra
