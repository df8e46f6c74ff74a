// The TOML reader beyond the conformance cases: spans and lines, error positions, document order, the
// nesting limit, number ranges and UTF-8.
#include "core/toml/toml.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/toml_check.h"

namespace velta::toml {
namespace {

// Feeds small TOML texts to the reader and compares the resulting tree, or the reported error,
// with expectations written next to the input. The span tests parse through parse_ok, which also
// runs the shared document check, and then cut spans back out of the source text, so a wrong
// offset shows up as the wrong words. Spans are byte offsets into the parsed text, so that text
// has to outlive the checks, as does the ParseResult that owns the entries they refer to. The
// error, limit and number tests call parse directly, because they expect failure or use inputs of
// their own.
std::string_view text_at(std::string_view text, Span s) { return text.substr(s.begin, s.size()); }

// Uses EXPECT because ASSERT macros need a void function. A missing key records a failure and
// returns root, so the caller still holds a valid reference; the checks that follow then look at
// the wrong table. The result refers into the parsed tree.
const Table& table_at(const Table& root, std::string_view key) {
  const Value* v = root.find(key);
  EXPECT_TRUE(v && v->is_table()) << key;
  return v ? v->as_table() : root;
}

// Records a parse failure without stopping the test and hands the result back either way. The
// document check runs only on success and reports a problem as non-empty text.
ParseResult parse_ok(std::string_view text) {
  ParseResult r = parse(text);
  EXPECT_TRUE(r.ok()) << (r.error ? r.error->message + " at line " + std::to_string(r.error->line) : "");
  if (r.ok()) {
    EXPECT_EQ(testing::check_document(text, r.root), "");
  }
  return r;
}

// ---- Spans and lines

TEST(TomlSpans, KeysValuesAndHeadersPointAtTheirText) {
  const std::string text =
      "# Velta\n"
      "[ clima ]\n"
      "tipo = \"neve\"   # minha escolha\n"
      "'intensidade'=100\n"
      "\n"
      "[visual]\n"
      "opacidade = 80\n";
  const ParseResult r = parse_ok(text);
  const Entry& clima = r.root.entries()[0];
  EXPECT_EQ(text_at(text, clima.key_span), "clima");
  EXPECT_EQ(clima.key_line, 2u);
  // A header table's value span is the whole header with its brackets and inner spaces, while the
  // key span is just the name.
  EXPECT_EQ(text_at(text, clima.value.span()), "[ clima ]");
  EXPECT_EQ(clima.value.line(), 2u);
  EXPECT_EQ(clima.value.as_table().origin(), TableOrigin::Header);

  const Entry& tipo = clima.value.as_table().entries()[0];
  EXPECT_EQ(text_at(text, tipo.key_span), "tipo");
  EXPECT_EQ(text_at(text, tipo.value.span()), "\"neve\"");
  EXPECT_EQ(tipo.value.line(), 3u);
  const Entry& intensidade = clima.value.as_table().entries()[1];
  EXPECT_EQ(intensidade.key, "intensidade");
  // The stored key is the decoded name, but its span keeps the quotes, so replacing the span
  // replaces the key as it was written.
  EXPECT_EQ(text_at(text, intensidade.key_span), "'intensidade'");
  EXPECT_EQ(text_at(text, intensidade.value.span()), "100");
  EXPECT_EQ(intensidade.key_line, 4u);

  const Entry& opacidade = table_at(r.root, "visual").entries()[0];
  EXPECT_EQ(opacidade.key_line, 7u);
  EXPECT_EQ(text_at(text, opacidade.value.span()), "80");
}

TEST(TomlSpans, DottedKeysAndInlineTablesPointAtTheRealText) {
  const std::string text =
      "clima.\"tipo\" = \"neve\"\n"
      "visual = { opacidade = 60, paleta . chuva = 'neon' }\n";
  const ParseResult r = parse_ok(text);
  const Entry& clima = r.root.entries()[0];
  EXPECT_EQ(clima.value.as_table().origin(), TableOrigin::Dotted);
  EXPECT_EQ(text_at(text, clima.key_span), "clima");
  // A table that exists only through a dotted key has no text of its own, so its value span falls
  // back to the key part that named it.
  EXPECT_EQ(clima.value.span(), clima.key_span);
  const Entry& tipo = clima.value.as_table().entries()[0];
  EXPECT_EQ(tipo.key, "tipo");
  EXPECT_EQ(text_at(text, tipo.key_span), "\"tipo\"");
  EXPECT_EQ(text_at(text, tipo.value.span()), "\"neve\"");

  const Entry& visual = r.root.entries()[1];
  EXPECT_EQ(visual.value.as_table().origin(), TableOrigin::Inline);
  // The span runs from the opening to the closing brace, so the whole inline table can be replaced
  // as one value.
  EXPECT_EQ(text_at(text, visual.value.span()), "{ opacidade = 60, paleta . chuva = 'neon' }");
  EXPECT_EQ(visual.value.line(), 2u);
  const Table& inline_table = visual.value.as_table();
  EXPECT_EQ(text_at(text, inline_table.entries()[0].value.span()), "60");
  const Entry& paleta = inline_table.entries()[1];
  // Spaces around the dot belong to neither key part.
  EXPECT_EQ(text_at(text, paleta.key_span), "paleta");
  const Entry& chuva = paleta.value.as_table().entries()[0];
  EXPECT_EQ(text_at(text, chuva.key_span), "chuva");
  EXPECT_EQ(text_at(text, chuva.value.span()), "'neon'");
  EXPECT_EQ(chuva.key_line, 2u);
}

TEST(TomlSpans, ArraysOfTablesPointAtEachHeader) {
  const std::string text =
      "[[setup]]\n"
      "nome = \"A\"\n"
      "[setup.clima]\n"
      "tipo = \"neve\"\n"
      "\n"
      "[[setup]]\n"
      "nome = \"B\"\n";
  const ParseResult r = parse_ok(text);
  const Value& setups = *r.root.find("setup");
  ASSERT_TRUE(setups.is_array_of_tables());
  ASSERT_EQ(setups.as_array().size(), 2u);
  // The array itself takes the line of the first [[setup]]; each element has the line of its own
  // header.
  EXPECT_EQ(setups.line(), 1u);
  const Value& first = setups.as_array()[0];
  const Value& second = setups.as_array()[1];
  EXPECT_EQ(first.as_table().origin(), TableOrigin::ArrayElement);
  EXPECT_EQ(first.line(), 1u);
  // Both headers have the same text, so only the line (6, after five lines that include a blank
  // one) shows that the span check below looks at the second.
  EXPECT_EQ(second.line(), 6u);
  EXPECT_EQ(text_at(text, second.span()), "[[setup]]");
  EXPECT_EQ(second.as_table().find("nome")->as_string(), "B");
  // [setup.clima] attaches to the latest [[setup]] element, here the first, where it follows nome
  // and so has index 1.
  const Entry& clima = first.as_table().entries()[1];
  EXPECT_EQ(clima.key_line, 3u);
  EXPECT_EQ(text_at(text, clima.value.span()), "[setup.clima]");
  EXPECT_EQ(text_at(text, clima.key_span), "clima");
}

// [a.b] creates a before a has a header. When [a] arrives, the existing entry takes over that
// header's origin, line and span, but keeps its place and the child it already holds.
TEST(TomlSpans, AParentTableDefinedLaterPointsAtItsOwnHeader) {
  const std::string text = "[a.b]\nx = 1\n[a]\ny = 2\n";
  const ParseResult r = parse_ok(text);
  const Entry& a = r.root.entries()[0];
  EXPECT_EQ(a.value.as_table().origin(), TableOrigin::Header);
  EXPECT_EQ(a.key_line, 3u);
  EXPECT_EQ(text_at(text, a.value.span()), "[a]");
  // Keys stay in the order in which they were first named.
  EXPECT_EQ(a.value.as_table().entries()[0].key, "b");
  EXPECT_EQ(a.value.as_table().entries()[1].key, "y");
}

TEST(TomlSpans, CrlfLinesAndValueSpansLeaveTheLineEndsOut) {
  const std::string text =
      "[clima]\r\ntipo = \"neve\"   # minha escolha\r\nvento = 'forte'\r\n\r\n[som]\r\nvolume = 50";
  const ParseResult r = parse_ok(text);
  const Value& tipo = *table_at(r.root, "clima").find("tipo");
  EXPECT_EQ(tipo.line(), 2u);
  EXPECT_EQ(text_at(text, tipo.span()), "\"neve\"");
  const Value& vento = *table_at(r.root, "clima").find("vento");
  EXPECT_EQ(vento.line(), 3u);
  EXPECT_EQ(text_at(text, vento.span()), "'forte'");
  const Entry& som = r.root.entries()[1];
  EXPECT_EQ(som.key_line, 5u);
  EXPECT_EQ(text_at(text, som.value.as_table().entries()[0].value.span()), "50");
  EXPECT_EQ(som.value.as_table().entries()[0].key_line, 6u);
}

// The ç before the value takes two bytes, so a span counted in characters would cut one byte too
// early.
TEST(TomlSpans, ReplacingAValueSpanKeepsEveryOtherByte) {
  const std::string text =
      "# cabeçalho\r\n[clima]\r\ntipo = \"neve\"   # minha escolha\r\nintensidade = 100\r\n";
  const ParseResult r = parse_ok(text);
  const Span s = table_at(r.root, "clima").find("tipo")->span();
  // The span belongs to the original text. After a replacement of another length, later offsets no
  // longer fit, which is why the edited copy is parsed again.
  std::string edited = text;
  edited.replace(s.begin, s.size(), quote_string("outono"));
  EXPECT_EQ(edited,
            "# cabeçalho\r\n[clima]\r\ntipo = \"outono\"   # minha escolha\r\nintensidade = 100\r\n");
  const ParseResult again = parse_ok(edited);
  EXPECT_EQ(table_at(again.root, "clima").find("tipo")->as_string(), "outono");
  EXPECT_EQ(table_at(again.root, "clima").find("intensidade")->as_integer(), 100);
}

TEST(TomlSpans, AValueOverSeveralLinesHasTheLineOfItsStart) {
  const std::string text = "a = \"\"\"\num\ndois\"\"\"\nb = [\n  1,\n  2, # dois\n]\nc = 3\n";
  const ParseResult r = parse_ok(text);
  EXPECT_EQ(r.root.find("a")->as_string(), "um\ndois");
  EXPECT_EQ(r.root.find("a")->line(), 1u);
  const Value& b = *r.root.find("b");
  EXPECT_EQ(b.line(), 4u);
  EXPECT_EQ(b.as_array()[1].line(), 6u);
  EXPECT_EQ(text_at(text, b.span()), "[\n  1,\n  2, # dois\n]");
  EXPECT_EQ(r.root.entries()[2].key_line, 8u);
}

TEST(TomlSpans, ALeadingByteOrderMarkIsSkippedAndCountedInOffsets) {
  const std::string text = "\xEF\xBB\xBF[clima]\ntipo = \"neve\"\n";
  const ParseResult r = parse_ok(text);
  // The mark takes bytes 0 to 2, the bracket is byte 3 and the name begins at 4. Offsets therefore
  // index the text as passed in, without adjustment by the caller.
  EXPECT_EQ(r.root.entries()[0].key_span.begin, 4u);
  EXPECT_EQ(r.root.entries()[0].value.span().begin, 3u);
  EXPECT_EQ(table_at(r.root, "clima").find("tipo")->as_string(), "neve");
  // Only one, and only at the start.
  EXPECT_FALSE(parse("\xEF\xBB\xBF\xEF\xBB\xBF"
                     "a = 1\n")
                   .ok());
  EXPECT_FALSE(parse("a = 1\n\xEF\xBB\xBF"
                     "b = 2\n")
                   .ok());
}

// Line ends inside the strings are normalised to a single LF, and the one right after the opening
// quotes is dropped, which is why b begins with its first letter yet keeps its final LF.
TEST(TomlSpans, CrlfInsideMultiLineStringsReadsAsLineFeed) {
  const ParseResult r = parse_ok("a = \"\"\"\r\num\r\ndois\"\"\"\r\nb = '''\r\ntrês\r\n'''\r\n");
  EXPECT_EQ(r.root.find("a")->as_string(), "um\ndois");
  EXPECT_EQ(r.root.find("b")->as_string(), "três\n");
}

// ---- Errors

struct ErrorCase {
  const char* text;
  const char* at;  // the error begins at the first occurrence of this text ("" = the end of the text)
  // Counted from 1. An error at a line break belongs to the line which that break ends.
  std::uint32_t line;
  const char* message;  // a part of the message
};

TEST(TomlErrors, TypicalMistakesPointAtWhereTheyBegin) {
  const ErrorCase cases[] = {
      {"[clima]\ntipo = neve\n", "neve", 2, "must be quoted"},
      {"[clima]\ntipo \"neve\"\n", "\"neve\"", 2, "expected '='"},
      {"[clima]\ntipo = \"neve\nvento = \"brisa\"\n", "\"neve", 2, "unterminated string"},
      {"a = 'x\n", "'x", 1, "unterminated string"},
      {"[clima]\ntipo = \"neve\"\ntipo = \"chuva\"\n", "tipo = \"chuva", 3, "duplicate key \"tipo\""},
      {"[clima]\na = 1\n[som]\n[ clima ]\n", "clima ]", 4, "defined twice"},
      {"x = 1\n\n\nm = \"\"\"\num\ndois\n", "\"\"\"", 4, "unterminated multi-line string"},
      {"# coment\xC3\xA1rio \xC3\x28\n", "\xC3\x28", 1, "invalid UTF-8"},
      {"a = 1\rb = 2\n", "\rb", 1, "carriage return"},
      {"[clima]\r\nintensidade = 9223372036854775808\r\n", "9223", 2, "out of range"},
      {"a = ", "", 1, "expected a value"},
      {"\n\n[clima\ntipo = 1\n", "\ntipo", 3, "expected ']'"},
      {"v = { a = 1,\n b = 2 }\n", "\n b", 1, "one line"},
      {"v = { a = 1, }\n", "}", 1, "trailing comma"},
      {"a = [1, 2\n\n", "[1", 1, "unterminated array"},
      {"a = [1 2]\n", "2]", 1, "expected ','"},
      {"a = 1 b = 2\n", "b =", 1, "end of the line"},
      {"a = \"\\q\"\n", "\\q", 1, "invalid escape"},
      {"a = \"\\uD800\"\n", "\\u", 1, "Unicode escape"},
      {"a = 007\n", "007", 1, "leading zeros"},
      {"a = 1__0\n", "__", 1, "underscore"},
      {"a = 2023-02-29\n", "2023", 1, "invalid date"},
      {"a = 24:00:00\n", "24", 1, "invalid time"},
      {"a = \"tab\tok, bell\x07 not\"\n", "\x07", 1, "control character"},
      {"a.b = 1\n[a]\n", "a]", 2, "defined twice"},
      {"a = {}\n[a.b]\n", "a.b", 2, "inline table"},
      {"a = [1]\n[[a]]\n", "a]]", 2, "already defined"},
  };
  for (const ErrorCase& c : cases) {
    const std::string text = c.text;
    const ParseResult r = parse(text);
    // Has to be fatal, because the checks below read r.error.
    ASSERT_FALSE(r.ok()) << text;
    const std::size_t at = *c.at ? text.find(c.at) : text.size();
    // Catches a mistake in the table itself: a search text that is absent from its input.
    ASSERT_NE(at, std::string::npos) << c.at;
    EXPECT_EQ(r.error->offset, at) << text << "\n" << r.error->message;
    EXPECT_EQ(r.error->line, c.line) << text;
    EXPECT_NE(r.error->message.find(c.message), std::string::npos) << text << "\n" << r.error->message;
    // A failed parse hands back no partial tree, even when valid lines came before the error.
    EXPECT_TRUE(r.root.empty());
  }
}

// ---- Order and lookup

TEST(TomlOrder, TablesKeepDocumentOrderAndFindEveryKey) {
  std::string text = "z = 1\nclima.b = 2\na = 3\n[som]\n[clima.x]\n[visual]\n";
  // 7919 and 2000 share no factor, so i * 7919 % 2000 takes each value from 0 to 1999 once, in
  // scrambled order: k0, k1919, k1838 and so on. Sorted keys would therefore not pass for document
  // order.
  for (int i = 0; i < 2000; ++i)
    text += "k" + std::to_string((i * 7919) % 2000) + " = " + std::to_string(i) + "\n";
  const ParseResult r = parse_ok(text);
  std::vector<std::string> keys;
  for (const Entry& e : r.root) keys.push_back(e.key);
  // clima is listed once, where clima.b first named it, although [clima.x] comes after [som].
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "clima", "a", "som", "visual"}));
  EXPECT_EQ(table_at(r.root, "clima").entries()[1].key, "x");
  const Table& visual = table_at(r.root, "visual");
  ASSERT_EQ(visual.size(), 2000u);
  for (int i = 0; i < 2000; ++i) {
    const std::string key = "k" + std::to_string((i * 7919) % 2000);
    EXPECT_EQ(visual.entries()[static_cast<std::size_t>(i)].key, key);
    const Value* v = visual.find(key);
    ASSERT_NE(v, nullptr) << key;
    EXPECT_EQ(v->as_integer(), i);
  }
  // The numbers stop at 1999, so a lookup among many keys also has to miss correctly.
  EXPECT_EQ(visual.find("k2000"), nullptr);
  // The text ends inside [visual], so the added line lands there and repeats a key, which must be
  // noticed in a large table too.
  EXPECT_FALSE(parse(text + "k1999 = 0\n").ok());
}

TEST(TomlOrder, SetReplacesInPlaceAndAppendsNewKeys) {
  Table t;
  // Twenty keys fill indexes 0 to 19. Setting k3 again keeps index 3 and the count, and novo makes
  // 21.
  for (int i = 0; i < 20; ++i) t.set("k" + std::to_string(i), Value::integer(i));
  t.set("k3", Value::string("três"));
  t.set("novo", Value::boolean(true));
  ASSERT_EQ(t.size(), 21u);
  EXPECT_EQ(t.entries()[3].key, "k3");
  EXPECT_EQ(t.find("k3")->as_string(), "três");
  EXPECT_EQ(t.entries().back().key, "novo");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(t.contains("k" + std::to_string(i)));
  const Table copy = t;
  EXPECT_TRUE(same_content(copy, t));
  EXPECT_EQ(copy.find("k19")->as_integer(), 19);
}

// The as_ accessors answer a wrong kind with zero, false or an empty form, whereas the _if ones
// return null, so only the latter tell a real zero from a mismatch.
TEST(TomlValues, WrongKindGivesEmptyFormsAndNullPointers) {
  const Value s = Value::string("x");
  EXPECT_EQ(s.as_integer(), 0);
  EXPECT_FALSE(s.as_bool());
  EXPECT_TRUE(s.as_table().empty());
  EXPECT_TRUE(s.as_array().empty());
  EXPECT_EQ(s.integer_if(), nullptr);
  EXPECT_EQ(s.table_if(), nullptr);
  EXPECT_EQ(Value::integer(5).as_string(), "");
  EXPECT_TRUE(Value().is_table());
  EXPECT_EQ(Value::integer(1).line(), 0u);
}

// The two zeros compare equal with == but differ in the sign bit, so they count as different here,
// while NaNs match whatever their sign.
TEST(TomlValues, SameContentComparesFloatsBitForBitExceptNan) {
  EXPECT_TRUE(same_content(Value::floating(NAN), Value::floating(-NAN)));
  EXPECT_FALSE(same_content(Value::floating(0.0), Value::floating(-0.0)));
  EXPECT_FALSE(same_content(Value::integer(1), Value::floating(1.0)));
  Table a, b;
  a.set("x", Value::integer(1));
  a.set("y", Value::integer(2));
  b.set("y", Value::integer(2));
  b.set("x", Value::integer(1));
  // Key order is part of the content for this comparison: the same pairs set in another order make
  // a different table.
  EXPECT_FALSE(same_content(a, b));
}

// ---- Limits

std::string repeated(std::string_view piece, std::size_t n) {
  std::string s;
  s.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(TomlLimits, NestingUpToTheLimitReadsAndDeeperIsAnError) {
  // x is at depth 1, so kMaxDepth brackets put the innermost array at depth kMaxDepth.
  const std::size_t n = kMaxDepth;
  EXPECT_TRUE(parse("x = " + repeated("[", n) + repeated("]", n)).ok());
  // n - 1 tables wrapped around one empty table make n levels, the same depth as the brackets
  // above.
  EXPECT_TRUE(parse("x = " + repeated("{a=", n - 1) + "{}" + repeated("}", n - 1)).ok());
  const ParseResult r = parse("x = " + repeated("[", n + 1) + repeated("]", n + 1));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error->message.find("nest too deeply"), std::string::npos);
  // The text before the brackets fills bytes 0 to 3, so bracket number n + 1 is at 4 + n. The
  // error points at the first bracket past the limit, not at the start of the value.
  EXPECT_EQ(r.error->offset, 4 + n);
}

TEST(TomlLimits, HugeNestingIsAnErrorNotAStackOverflow) {
  const std::size_t n = 100000;
  // Some inputs never close their brackets; the depth error still has to win, since the limit is
  // reached on the way down. Dotted keys and header paths have to obey the same limit as brackets.
  const std::string cases[] = {
      "x = " + repeated("[", n) + repeated("]", n),
      "x = " + repeated("[", n),
      "x = " + repeated("{a=", n) + "1" + repeated("}", n),
      "x = " + repeated("[{a=", n),
      repeated("a.", n) + "b = 1\n",
      "[" + repeated("a.", n) + "b]\n",
      "[[" + repeated("a.", n) + "b]]\n",
  };
  for (const std::string& text : cases) {
    const ParseResult r = parse(text);
    ASSERT_FALSE(r.ok()) << text.substr(0, 20);
    EXPECT_NE(r.error->message.find("nest too deeply"), std::string::npos) << r.error->message;
  }
  // Deep only through many headers, each one level further down.
  std::string headers;
  std::string path = "a";
  // Header number i names i + 1 parts, so each goes just one level below the last and the final
  // one has kMaxDepth + 5. Depth must be counted from the root, not per header.
  for (std::size_t i = 0; i < kMaxDepth + 5; ++i, path += ".a") headers += "[" + path + "]\n";
  EXPECT_FALSE(parse(headers).ok());
}

TEST(TomlLimits, LargeDocumentsReadCompletely) {
  std::string text = "lista = [" + repeated("1, ", 100000) + "1]\n";
  for (int i = 0; i < 20000; ++i)
    text += "[[setup]]\nnome = \"s" + std::to_string(i) + "\"\n[setup.clima]\ntipo = 1\n";
  const ParseResult r = parse(text);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.root.find("lista")->as_array().size(), 100001u);
  const Array& setups = r.root.find("setup")->as_array();
  ASSERT_EQ(setups.size(), 20000u);
  EXPECT_EQ(setups[19999].as_table().find("nome")->as_string(), "s19999");
  EXPECT_EQ(setups[19999].line(), 2u + 4 * 19999);
  EXPECT_EQ(setups[19999].as_table().find("clima")->as_table().find("tipo")->line(), 2u + 4 * 19999 + 3);
}

// ---- Numbers

TEST(TomlNumbers, IntegersAtTheEdgesOfSixtyFourBits) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t value;
  };
  const Case cases[] = {
      {"9223372036854775807", true, INT64_MAX},
      {"+9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"-9223372036854775808", true, INT64_MIN},
      {"-9223372036854775809", false, 0},
      {"99999999999999999999999999", false, 0},
      {"9_223_372_036_854_775_807", true, INT64_MAX},
      {"0x7FFFFFFFFFFFFFFF", true, INT64_MAX},
      {"0x8000000000000000", false, 0},
      {"0x00000000000000000000001", true, 1},
      {"0o777777777777777777777", true, INT64_MAX},
      {"0o1000000000000000000000", false, 0},
      {"0b111111111111111111111111111111111111111111111111111111111111111", true, INT64_MAX},
      {"0b1000000000000000000000000000000000000000000000000000000000000000", false, 0},
      {"-0", true, 0},
      {"-0x1", false, 0},
  };
  for (const Case& c : cases) {
    const ParseResult r = parse(std::string("n = ") + c.text);
    ASSERT_EQ(r.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r.root.find("n")->as_integer(), c.value) << c.text;
    } else {
      // The number starts right after the four bytes of "n = ", and the error points there rather
      // than at the digit that overflows.
      EXPECT_EQ(r.error->offset, 4u) << c.text;
    }
  }
}

// Too large a magnitude is an error, but too small a one rounds to zero and keeps its sign. The
// smallest subnormal must stay above zero, and the largest finite double must read back exactly.
TEST(TomlNumbers, FloatsOutOfRange) {
  EXPECT_FALSE(parse("f = 1e309").ok());
  EXPECT_FALSE(parse("f = -1_000e400").ok());
  const ParseResult tiny = parse("a = 1e-400\nb = -0.000001e-400\nc = 4.9e-324\n");
  ASSERT_TRUE(tiny.ok());
  EXPECT_EQ(tiny.root.find("a")->as_float(), 0.0);
  EXPECT_TRUE(std::signbit(tiny.root.find("b")->as_float()));
  EXPECT_GT(tiny.root.find("c")->as_float(), 0.0);
  const ParseResult edge = parse("m = 1.7976931348623157e308\n");
  ASSERT_TRUE(edge.ok());
  EXPECT_EQ(edge.root.find("m")->as_float(), 1.7976931348623157e308);
}

// ---- UTF-8

TEST(TomlUtf8, MalformedSequencesAreRejectedWhereTheyStand) {
  const char* const bad[] = {
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // surrogate U+D800
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",  // no such lead byte
      "\xE2\x82",          // cut short
      "\x80",              // lone continuation byte
      "\xFF",
  };
  for (const char* b : bad) {
    // Each bad sequence is placed in the four string forms, a comment and a quoted key, so all of
    // these have to check their bytes.
    for (const char* form :
         {"s = \"%\"\n", "s = '%'\n", "s = \"\"\"%\"\"\"\n", "s = '''%'''\n", "# %\n", "\"%\" = 1\n"}) {
      std::string text = form;
      // The position of the placeholder becomes that of the first bad byte. For a sequence cut
      // short, the error must point at its lead byte, not at the byte that breaks it off.
      const std::size_t at = text.find('%');
      text.replace(at, 1, b);
      const ParseResult r = parse(text);
      ASSERT_FALSE(r.ok()) << text;
      EXPECT_EQ(r.error->offset, at) << text;
      EXPECT_EQ(r.error->message, "invalid UTF-8") << text;
    }
  }
  // Holds valid sequences of two, three and four bytes, plus U+FFFF, a noncharacter that is still
  // well-formed UTF-8 and so has to pass.
  const ParseResult good = parse("s = \"ação 日本 🐧 \xEF\xBF\xBF\"\n# ç\n");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.root.find("s")->as_string(), "ação 日本 🐧 \xEF\xBF\xBF");
}

}  // namespace
}  // namespace velta::toml
