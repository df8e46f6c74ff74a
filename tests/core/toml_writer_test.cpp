// The TOML writer helpers: exact texts where callers rely on them, and round trips through the reader.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>

#include "core/toml/toml.h"
#include "tests/support/toml_check.h"

namespace velta::toml {
namespace {

// Compares the helpers' output with exact texts and feeds much of it back through parse to see
// that the starting value returns. Strings go through read_back_string, which puts the quoted text
// after a key and returns a marker if it does not parse. Floats are compared by bits, and whole
// documents without regard to key order, because the writer moves keys. The locale test changes a
// setting of the whole process and puts it back at its end.
std::string read_back_string(const std::string& quoted) {
  const ParseResult r = parse("s = " + quoted);
  EXPECT_TRUE(r.ok()) << quoted << ": " << (r.error ? r.error->message : "");
  return r.ok() ? r.root.find("s")->as_string() : std::string("<invalid>");
}

TEST(TomlWriter, QuoteStringEscapesExactly) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", "\"\""},
      {"neve", "\"neve\""},
      {"Noite \"Clara\"\tde\\inverno", "\"Noite \\\"Clara\\\"\\tde\\\\inverno\""},
      {"linha 1\nlinha 2\r\n", "\"linha 1\\nlinha 2\\r\\n\""},
      {std::string("\0\x01\x08\x0C\x1F\x7F", 6), "\"\\u0000\\u0001\\u0008\\u000C\\u001F\\u007F\""},
      {"Céu & Chuva! 日本 🐧", "\"Céu & Chuva! 日本 🐧\""},
      {"'apóstrofo' # não é comentário", "\"'apóstrofo' # não é comentário\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_string(c.in), c.out);
}

TEST(TomlWriter, QuotedStringsReadBackUnchanged) {
  std::vector<std::string> texts = {
      "",    "\"\"\"", "\\",           "\\u0041",          "a\\\nb",
      "# x", "'''",    "\xEF\xBB\xBF", "\xF4\x8F\xBF\xBF", "fios:\n0.1000, 0.2000; 0.3000, 0.4000\n"};
  std::string all_bytes;
  // Stops below 0x80, since a lone higher byte is not valid UTF-8 and would be replaced rather
  // than kept.
  for (int c = 0; c < 0x80; ++c) all_bytes.push_back(static_cast<char>(c));
  texts.push_back(all_bytes);
  for (const std::string& t : texts) EXPECT_EQ(read_back_string(quote_string(t)), t) << quote_string(t);
}

TEST(TomlWriter, InvalidUtf8BecomesReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
  EXPECT_EQ(quote_string(std::string("a\xFF") + "b\xC3"), "\"a" + replacement + "b" + replacement + "\"");
  // Each byte of the encoded surrogate is replaced by itself, so three bytes give three
  // replacement characters.
  EXPECT_EQ(quote_string("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_EQ(read_back_string(quote_string("x\x80y")), "x\xEF\xBF\xBDy");
}

TEST(TomlWriter, KeysAreBareWhenTheyCanBe) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"tipo", "tipo"},
      {"paleta_chuva", "paleta_chuva"},
      {"area-de-trabalho", "area-de-trabalho"},
      {"123", "123"},
      {"", "\"\""},
      {"a.b", "\"a.b\""},
      {"a b", "\"a b\""},
      {"ação", "\"ação\""},
      {"aspas\"", "\"aspas\\\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_key(c.in), c.out);
    // Ties the two helpers together: a key is bare exactly when format_key returns it unchanged.
    EXPECT_EQ(is_bare_key(c.in), std::strcmp(c.in, c.out) == 0) << c.in;
    const ParseResult r = parse(format_key(c.in) + " = 1");
    ASSERT_TRUE(r.ok()) << c.in;
    EXPECT_EQ(r.root.entries()[0].key, c.in);
  }
}

TEST(TomlWriter, NumbersAndDateTimes) {
  EXPECT_EQ(format_integer(0), "0");
  EXPECT_EQ(format_integer(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(format_integer(INT64_MAX), "9223372036854775807");
  EXPECT_EQ(format_bool(true), "true");
  EXPECT_EQ(format_bool(false), "false");

  const struct {
    double in;
    const char* out;
  } floats[] = {
      {0.25, "0.25"},    {1.0, "1.0"},          {-0.0, "-0.0"},    {0.1, "0.1"},        {100.0, "100.0"},
      {1e300, "1e+300"}, {-2.5e-8, "-2.5e-08"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}, {NAN, "nan"},
  };
  for (const auto& f : floats) EXPECT_EQ(format_float(f.in), f.out);
  EXPECT_EQ(format_float_fixed(0.25, 4), "0.2500");
  EXPECT_EQ(format_float_fixed(-1.5, 1), "-1.5");
  // Asking for no decimals still gives one, for the same reason.
  EXPECT_EQ(format_float_fixed(2.0, 0), "2.0");
  EXPECT_EQ(format_float_fixed(1.0 / 3, 17), "0.33333333333333331");

  DateTime d;
  d.year = 1979;
  d.month = 5;
  d.day = 27;
  d.hour = 7;
  d.minute = 32;
  d.second = 0;
  d.nanosecond = 500000000;
  d.offset_minutes = -7 * 60;
  // One DateTime serves all four kinds; the kind selects which fields are written. -420 minutes
  // becomes -07:00, and 500000000 nanoseconds become .5 without trailing zeros.
  EXPECT_EQ(format_datetime(Kind::OffsetDateTime, d), "1979-05-27T07:32:00.5-07:00");
  EXPECT_EQ(format_datetime(Kind::LocalDateTime, d), "1979-05-27T07:32:00.5");
  EXPECT_EQ(format_datetime(Kind::LocalDate, d), "1979-05-27");
  EXPECT_EQ(format_datetime(Kind::LocalTime, d), "07:32:00.5");
  // A zero offset is written as Z, and 123 nanoseconds need all nine digits with leading zeros.
  d.offset_minutes = 0;
  d.nanosecond = 123;
  EXPECT_EQ(format_datetime(Kind::OffsetDateTime, d), "1979-05-27T07:32:00.000000123Z");
}

TEST(TomlWriter, FloatsReadBackBitForBit) {
  // A fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 rng(20240527);
  std::vector<double> values = {0.0, -0.0,   5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                0.1, 1.0 / 3};
  for (int i = 0; i < 5000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    // Random bit patterns spread over all exponents, unlike a uniform range. Those that form an
    // infinity or a NaN are dropped.
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
  }
  for (double x : values) {
    const std::string text = format_float(x);
    const ParseResult r = parse("f = " + text);
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_TRUE(same_content(*r.root.find("f"), Value::floating(x))) << text;
  }
}

// The first of these names that the C library knows and whose decimal point is a comma, or null.
const char* set_comma_locale() {
  for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8",
                           "Portuguese_Brazil.1252", "German_Germany.1252", "pt-BR", "de-DE"}) {
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return name;
  }
  std::setlocale(LC_ALL, "C");
  return nullptr;
}

TEST(TomlWriter, NumbersDoNotDependOnTheLocale) {
  const char* name = set_comma_locale();
  if (!name) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  std::printf("[ locale ] numbers checked under %s\n", name);
  EXPECT_EQ(format_float(0.25), "0.25");
  EXPECT_EQ(format_float_fixed(0.25, 4), "0.2500");
  EXPECT_EQ(format_float(1234567.5), "1234567.5");
  EXPECT_EQ(format_integer(1234567), "1234567");
  const ParseResult r = parse("f = 0.25\ng = 1_000.5e1\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.root.find("f")->as_float(), 0.25);
  // 1_000.5e1 is 1000.5 * 10. The point must still be read as the decimal mark, and a comma
  // refused, while the C library expects a comma.
  EXPECT_EQ(r.root.find("g")->as_float(), 10005.0);
  EXPECT_FALSE(parse("f = 0,25\n").ok());
  // The locale belongs to the whole process and would otherwise carry over into later tests.
  std::setlocale(LC_ALL, "C");
}

// Tables are set before plain values on purpose of order: versao follows clima, and raios follows
// paleta, so the writer cannot simply keep this order. lista mixes a table with an array, so it
// cannot become [[lista]] sections.
Table sample_document() {
  Table clima;
  clima.set("tipo", Value::string("neve"));
  clima.set("intensidade", Value::integer(100));
  Table inner;
  inner.set("x", Value::floating(0.5));
  inner.set("chave estranha", Value::array({Value::integer(1), Value::string("dois")}));
  Table root;
  root.set("clima", Value::table(clima));
  root.set("versao", Value::integer(2));
  Table visual;
  visual.set("paleta", Value::table(inner));
  visual.set("raios", Value::boolean(true));
  root.set("visual", Value::table(visual));
  root.set("lista", Value::array({Value::table(inner), Value::array({})}));
  return root;
}

TEST(TomlWriter, DocumentsAreWrittenAsSections) {
  // Plain values come before the sections of their table, because a versao line after [clima]
  // would belong to clima.
  EXPECT_EQ(format_document(sample_document()),
            "versao = 2\n"
            "lista = [{ x = 0.5, \"chave estranha\" = [1, \"dois\"] }, []]\n"
            "\n"
            "[clima]\n"
            "tipo = \"neve\"\n"
            "intensidade = 100\n"
            "\n"
            "[visual]\n"
            "raios = true\n"
            "\n"
            "[visual.paleta]\n"
            "x = 0.5\n"
            "\"chave estranha\" = [1, \"dois\"]\n");
  EXPECT_EQ(format_document(Table()), "");
  EXPECT_EQ(format_value(Value::table(Table())), "{}");
}

TEST(TomlWriter, WrittenDocumentsReadBack) {
  const Table doc = sample_document();
  const std::string text = format_document(doc);
  const ParseResult r = parse(text);
  ASSERT_TRUE(r.ok()) << r.error->message;
  // The order has to be ignored, as versao and lista have moved ahead of clima.
  EXPECT_TRUE(testing::same_content_any_order(Value::table(r.root), Value::table(doc)));
  EXPECT_EQ(testing::check_document(text, r.root), "");

  // A parsed document with every kind, written and read again.
  const std::string source =
      "a = 1979-05-27T07:32:00.999999-07:00\nb = 07:32:00\nc = 1979-05-27\nd = 1979-05-27T00:00:00\n"
      "e = [inf, -inf, nan, -0.0]\nf = { g.h = 'x', i = [{ j = 0x10 }] }\n[[k]]\nl = "
      "\"\"\"m\nn\"\"\"\n[[k]]\n"
      "[k.o]\np = false\n";
  const ParseResult parsed = parse(source);
  ASSERT_TRUE(parsed.ok());
  // The text may differ from the source, for example in how 0x10 or the dotted g.h is written, so
  // the trees are compared and not the texts.
  const ParseResult again = parse(format_document(parsed.root));
  ASSERT_TRUE(again.ok()) << format_document(parsed.root);
  EXPECT_TRUE(testing::same_content_any_order(Value::table(again.root), Value::table(parsed.root)))
      << format_document(parsed.root);
}

}  // namespace
}  // namespace velta::toml
