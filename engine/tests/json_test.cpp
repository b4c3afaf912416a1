/*
 * These tests check the JSON reader and writer in the lib. parse_json_text builds a value tree,
 * and read_json_tape gives a flat token list that must accept, reject and describe errors exactly
 * as the tree reader does. Rows of the data files supply round trips, error positions and number
 * conversions. Hand cases cover error wording, masking of too-large numbers, depth limits, tape
 * token fields, object insertion, accessors, copies and the writer's escaping.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "table_support.h"
#include "lib/json.h"
#include "py/value.h"

namespace veltra {
namespace {

// Undoes the escapes of the data files: \\ \t \n \r and \xHH (one byte).
std::string unescape(std::string_view s) {
  // A backslash at the very end is kept as is. An unknown escape letter stands for itself, so
  // "\\\\" yields one backslash. "\\x" consumes the next two characters as hexadecimal.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    const char e = s[++i];
    if (e == 't') out.push_back('\t');
    else if (e == 'n') out.push_back('\n');
    else if (e == 'r') out.push_back('\r');
    else if (e == 'x') {
      unsigned byte = 0;
      std::from_chars(s.data() + i + 1, s.data() + i + 3, byte, 16);
      out.push_back(static_cast<char>(byte));
      i += 2;
    } else out.push_back(e);
  }
  return out;
}

// On failure the test is marked failed and a default value returned, so a table loop keeps
// checking later rows.
JsonValue parse_ok(std::string_view text) {
  auto r = parse_json_text(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().description());
  return r.ok() ? std::move(r).value() : JsonValue();
}

// On success the result is "parsed: " plus the compact text, so an input wrongly accepted shows up
// in the same comparison as a wrong message.
std::string parse_failure(std::string_view text, size_t start = 0) {
  auto r = parse_json_text(text, start);
  return r.ok() ? "parsed: " + write_json(*r) : r.error().description();
}

TEST(Json, ValuesRoundTripWithNumberTextOrderAndEscapesKept) {
  const auto rows = test::table_rows("json_roundtrip.txt");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& row : rows) {
    const std::string input = unescape(row[0]);
    const JsonValue v = parse_ok(input);
    const std::string written = write_json(v);
    EXPECT_EQ(written, row[1]) << row[0];
    // The compact output must read back to a value equal to the first one, members in the same
    // order.
    EXPECT_EQ(parse_ok(written), v) << row[0];  // the compact text reads back to the same value
  }
}

TEST(Json, SyntaxErrorReportsLineAndColumnInCharacters) {
  const auto rows = test::table_rows("json_error_positions.txt");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& row : rows) {
    const std::string input = unescape(row[0]);
    auto r = parse_json_text(input);
    ASSERT_FALSE(r.ok()) << row[0];
    const JsonError& e = r.error();
    EXPECT_EQ(std::to_string(e.line) + ":" + std::to_string(e.column), row[1]) << row[0] << ": " << e.description();
  }
}

// Wording, and the inputs where this reader deliberately differs from python's.
TEST(Json, ErrorDescriptionsNameTheFaultAndItsPlace) {
  struct Case {
    std::string input;
    const char* description;
  } cases[] = {
      {R"({"a": })", "expected a value at line 1 column 7"},
      {"[1 2]", "expected ',' or ']' after the item at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected ',' or '}' after the member at line 1 column 8"},
      {"[1] x", "unexpected text after the value at line 1 column 5"},
      {"", "expected a value, found the end of the text at line 1 column 1"},
      {R"("abc)", "missing closing quotation mark of the string at line 1 column 5"},
      {"\"a\tb\"", "unescaped control character in string at line 1 column 3"},
      {R"("\q")", "invalid escape in string at line 1 column 2"},
      {R"("\u12G4")", "expected four hexadecimal digits after \\u at line 1 column 2"},
      {"[1e400, 2, x]", "expected a value at line 1 column 12"},
      {"[1e400-]", "expected ',' or ']' after the item at line 1 column 7"},
      {"[-]", "expected a value at line 1 column 3"},
      {"1.", "expected a digit after the decimal point at line 1 column 3"},
      {"[1e+]", "expected a digit in the exponent at line 1 column 5"},
      // Not JSON, though python reads them.
      {"NaN", "expected a value at line 1 column 1"},
      {"[Infinity]", "expected a value at line 1 column 2"},
      // Lone surrogates would make texts that are no UTF-8.
      {R"("ok\udc00")", "invalid surrogate pair in \\u escape at line 1 column 4"},
      {R"("x\"\\\udfff")", "invalid surrogate pair in \\u escape at line 1 column 7"},
      {R"(["\ud800"])", "invalid surrogate pair in \\u escape at line 1 column 3"},
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in string at line 1 column 2"},
      {"\"ab\xC0\x80\"", "invalid UTF-8 in string at line 1 column 4"},
      {"[\"\xF4\x90\x80\x80\"]", "invalid UTF-8 in string at line 1 column 3"},
      {"\"\xE2\x82\"", "invalid UTF-8 in string at line 1 column 2"},
      // A NUL byte ends nothing: after a value it is trailing garbage, in a string a control character.
      {std::string("1 \0 ", 4), "unexpected text after the value at line 1 column 3"},
      {std::string("[1\0]", 4), "expected ',' or ']' after the item at line 1 column 3"},
      {std::string("\"a\0\"", 4), "unescaped control character in string at line 1 column 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_failure(c.input), c.description) << c.input;
}

// A number beyond a double sends the reader to a second pass over masked numbers; that pass
// must judge every other number exactly as the first does.
TEST(Json, ATooLargeNumberChangesNoVerdictOnTheOtherNumbers) {
  // Each tail must fail, with the same message whether the list opens with the too-large 1e400 or
  // the ordinary 99999. The tape reader must give that message too.
  const char* const tails[] = {"1-123", "-1-123", "--123", "0123", "1.-12", "-.5", "1e-1e400", "12.5e+-3",
                               "0.0.0", "-0-0", "1e400-1e400", "00", "-1234x", "1.5e5.5", "12E3E4", "-1e-12e3", "123.e5"};
  for (const char* tail : tails) {
    // "1e400," and "99999," are both six characters: the positions agree too.
    const std::string text = std::string("[1e400,") + tail + "]";
    const std::string masked = parse_failure(text);
    EXPECT_EQ(masked, parse_failure(std::string("[99999,") + tail + "]")) << tail;
    EXPECT_NE(masked.substr(0, 7), "parsed:") << tail;
    const JsonResult<JsonTape> tape = read_json_tape(text);
    ASSERT_FALSE(tape.ok()) << tail;
    EXPECT_EQ(tape.error().description(), masked) << tail;
  }
  // Too-large and too-small numbers survive a round trip as their original text.
  EXPECT_EQ(write_json(parse_ok("[1e400,-1e400,-12,123,-1234,1.5e-400]")), "[1e400,-1e400,-12,123,-1234,1.5e-400]");
}

// Only space, tab, CR and LF may follow a value. A vertical tab, a no-break space or a comment
// start is trailing text, reported at its first character.
TEST(Json, OnlyJsonWhiteSpaceMayFollowTheValue) {
  EXPECT_EQ(write_json(parse_ok("[1] \t\r\n ")), "[1]");
  EXPECT_EQ(parse_failure("[1]\v"), "unexpected text after the value at line 1 column 4");
  EXPECT_EQ(parse_failure("[1]\xC2\xA0"), "unexpected text after the value at line 1 column 4");
  EXPECT_EQ(parse_failure("{}//"), "unexpected text after the value at line 1 column 3");
}

TEST(Json, ReadingStartsAtTheGivenOffsetAndPositionsCountFromTheTextStart) {
  auto r = parse_json_text("ab\n[1, {\"k\": \"v\"}]", 3);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(write_json(*r), R"([1,{"k":"v"}])");
  EXPECT_EQ(parse_failure("ab\n[1, ?]", 3), "expected a value at line 2 column 5");
  EXPECT_EQ(parse_failure("[1]", 9), "expected a value, found the end of the text at line 1 column 4");
}

TEST(Json, NestingBeyondTheLimitIsAnErrorNotACrash) {
  const auto nest = [](size_t depth, char open, const char* inner, char close) {
    std::string s;
    for (size_t k = 0; k < depth; ++k) s += open == '{' ? "{\"a\":" : "[";
    s += inner;
    s.append(depth, close);
    return s;
  };
  EXPECT_TRUE(parse_json_text(nest(JSON_MAX_DEPTH, '[', "1", ']')).ok());
  // Each array level adds one '[', so the 513th opens at column 513. Each object level adds the
  // five characters of {"a":, so the 513th opens at 512 × 5 + 1 = 2561.
  EXPECT_EQ(parse_failure(nest(JSON_MAX_DEPTH + 1, '[', "1", ']')),
            "nesting deeper than 512 levels at line 1 column 513");
  EXPECT_EQ(parse_failure(nest(JSON_MAX_DEPTH + 1, '{', "1", '}')),
            "nesting deeper than 512 levels at line 1 column 2561");
  // Hostile depth: refused without recursion, and unclosed input is still an error.
  EXPECT_FALSE(parse_json_text(std::string(1'000'000, '[')).ok());
  EXPECT_FALSE(parse_json_text(nest(200'000, '{', "null", '}')).ok());
}

// The tape reader shares the tree reader's grammar, limits and error descriptions.
TEST(Json, TapeReadsWhatTheTreeReadsAndFailsAlike) {
  std::vector<std::string> inputs;
  for (const auto& row : test::table_rows("json_roundtrip.txt")) inputs.push_back(unescape(row[0]));
  for (const auto& row : test::table_rows("json_error_positions.txt")) inputs.push_back(unescape(row[0]));
  // The extras add a masked number, a lone surrogate, depth beyond the limit, trailing text and
  // nested literals to the table inputs.
  inputs.insert(inputs.end(), {"[1e400-]", R"("ok\udc00")", std::string(600, '['), "[1] x", R"({"a": {"b": [true, false, null]}})"});
  ASSERT_GT(inputs.size(), 30u);
  for (const std::string& input : inputs) {
    auto tree = parse_json_text(input);
    auto tape = read_json_tape(input);
    ASSERT_EQ(tree.ok(), tape.ok()) << input;
    if (tree.ok()) {
      EXPECT_EQ(json_tape_value(*tape, 0), *tree) << input;
    } else {
      EXPECT_EQ(tape.error().description(), tree.error().description()) << input;
    }
  }
}

TEST(Json, TapeKeepsRepeatedKeysWhereEachTokenEndsAndEachValueStops) {
  const std::string text = "{\"a\": 1,\n \"a\": [2.50, \"x\"]}";
  auto tape = read_json_tape(text);
  ASSERT_TRUE(tape.ok());
  using K = JsonTokenKind;
  struct Expected {
    K kind;
    const char* text;
    size_t end;
    size_t next;
  } expected[] = {
      {K::ObjectStart, "", 1, 9}, {K::Key, "a", 4, 2},  {K::Number, "1", 7, 3},  {K::Key, "a", 13, 4},
      {K::ArrayStart, "", 16, 8}, {K::Number, "2.50", 20, 6}, {K::String, "x", 25, 7}, {K::ArrayEnd, "", 26, 8},
      {K::ObjectEnd, "", 27, 9},
  };
  ASSERT_EQ(tape->tokens.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const JsonToken& t = tape->tokens[i];
    EXPECT_EQ(t.kind, expected[i].kind) << i;
    EXPECT_EQ(tape->text(t), expected[i].text) << i;
    EXPECT_EQ(t.end, expected[i].end) << i;
    EXPECT_EQ(t.next, expected[i].next) << i;
  }
  // Built into a value, the later member wins at the first one's place.
  EXPECT_EQ(write_json(json_tape_value(*tape, 0)), R"({"a":[2.50,"x"]})");
  EXPECT_EQ(write_json(json_tape_value(*tape, 4)), R"([2.50,"x"])");
  EXPECT_EQ(json_error_at("late fault", text, 13).description(), "late fault at line 2 column 5");
  EXPECT_EQ(json_error_at("past the end", text, 999).description(), "past the end at line 2 column 19");
}

// Each row gives the text, its int64 value or "none", and the nearest double. The signbit check
// tells -0 from 0.
TEST(Json, NumbersReadAsExactInt64OrNearestDouble) {
  const auto rows = test::table_rows("json_numbers.txt");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    const JsonValue v = parse_ok(row[0]);
    ASSERT_TRUE(v.is_number()) << row[0];
    EXPECT_EQ(v.number_text(), row[0]);
    const std::optional<int64_t> i = v.if_i64();
    EXPECT_EQ(i ? std::to_string(*i) : "none", row[1]) << row[0];
    double want = 0;
    std::from_chars(row[2].data(), row[2].data() + row[2].size(), want);
    const std::optional<double> d = v.if_f64();
    ASSERT_TRUE(d.has_value()) << row[0];
    EXPECT_EQ(*d, want) << row[0];
    EXPECT_EQ(std::signbit(*d), std::signbit(want)) << row[0];
  }
}

TEST(Json, NumberReadersRefuseTextsThatAreNoJsonNumber) {
  // Each text fails because of a sign, leading zero, missing digit, padding or spelling outside
  // the JSON number grammar, and both readers must refuse it.
  for (const char* t : {"", "-", "+1", "01", "1.", ".5", "1e", "nan", "inf", " 1", "1 ", "0x10", "1_000"}) {
    EXPECT_FALSE(json_number_to_i64(t).has_value()) << t;
    EXPECT_FALSE(json_number_to_f64(t).has_value()) << t;
  }
  EXPECT_FALSE(parse_ok("\"12\"").if_i64().has_value());
  EXPECT_FALSE(parse_ok("true").if_f64().has_value());
}

// Inserting a new key returns nothing. Replacing "b" hands back its old value and leaves "b"
// first.
TEST(Json, ObjectInsertKeepsPositionAndHandsBackTheOldValue) {
  JsonObject o;
  EXPECT_FALSE(json_object_insert(o, "b", json_int(1)).has_value());
  EXPECT_FALSE(json_object_insert(o, "a", json_string("x")).has_value());
  const std::optional<JsonValue> old = json_object_insert(o, "b", json_bool(true));
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(*old, json_int(1));
  EXPECT_EQ(write_json(json_object(o)), R"({"b":true,"a":"x"})");
}

TEST(Json, AccessorsReadMembersAndRefuseTheWrongType) {
  const JsonValue v = parse_ok(R"({"key":"elx_a","inputs":[["R","1 kohm"]],"n":-3,"on":false})");
  ASSERT_NE(v.find("key"), nullptr);
  EXPECT_EQ(v.find("key")->as_string(), "elx_a");
  EXPECT_EQ(v.find("inputs")->items()[0].items()[1].as_string(), "1 kohm");
  EXPECT_EQ(v.find("n")->if_i64(), -3);
  EXPECT_EQ(v.find("on")->if_bool(), false);
  EXPECT_EQ(v.find("missing"), nullptr);
  // find gives null for a missing key or when called on a non-object. as_string, items on an
  // object, and value() of a failed parse throw InternalError.
  EXPECT_EQ(v.find("key")->find("x"), nullptr);
  EXPECT_EQ(v.find("n")->if_string(), nullptr);
  EXPECT_THROW((void)v.find("n")->as_string(), InternalError);
  EXPECT_THROW((void)v.items(), InternalError);
  auto failed = parse_json_text("[");
  EXPECT_THROW((void)failed.value(), InternalError);
}

TEST(Json, CopyIsEqualAndIndependent) {
  JsonValue v = parse_ok(R"({"a":[1,{"b":2.50}],"c":"é"})");
  // The copy is deep: appending to the original's array leaves the copy's text, including "2.50",
  // unchanged.
  JsonValue copy = json_to_value(v);
  EXPECT_EQ(copy, v);
  v.find("a")->items().push_back(json_null());
  EXPECT_NE(copy, v);
  EXPECT_EQ(write_json(copy), R"({"a":[1,{"b":2.50}],"c":"é"})");
  // Member order is part of equality.
  EXPECT_NE(parse_ok(R"({"a":1,"b":2})"), parse_ok(R"({"b":2,"a":1})"));
}

TEST(Json, WriterEscapesOnlyWhatJsonRequires) {
  const JsonArray items = {json_string(std::string("q\"b\\s/\x01\x1f\x7f\b\f\n\r\t\0é", 17)), json_int(-42),
                           json_number("1e400"), json_object({{"k\n", json_array()}})};
  EXPECT_EQ(write_json_array(items),
            "[\"q\\\"b\\\\s/\\u0001\\u001f\x7f\\b\\f\\n\\r\\t\\u0000é\",-42,1e400,{\"k\\n\":[]}]");
  EXPECT_EQ(write_json_array({}), "[]");
}

}  // namespace
}  // namespace veltra
