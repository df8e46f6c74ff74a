#include "core/toml/toml.h"

#include <gtest/gtest.h>

namespace velta::toml {
namespace {

TEST(Toml, ReadsSectionsAndTypedValues) {
  const std::string text =
      "# comentario\n"
      "[clima]\n"
      "tipo = \"neve\"  # minha escolha\n"
      "intensidade = 100\n"
      "[visual]\n"
      "raios = true\n"
      "escala = 0.25\n";
  const ParseResult r = parse(text);
  ASSERT_TRUE(r.ok()) << r.error->message;
  const Value* clima = r.root.find("clima");
  ASSERT_TRUE(clima && clima->is_table());
  const Value* tipo = clima->as_table().find("tipo");
  ASSERT_TRUE(tipo && tipo->is_string());
  EXPECT_EQ(tipo->as_string(), "neve");
  EXPECT_EQ(text.substr(tipo->span().begin, tipo->span().size()), "\"neve\"");
  EXPECT_EQ(tipo->line(), 3u);
  EXPECT_EQ(clima->as_table().find("intensidade")->as_integer(), 100);
  const Table& visual = r.root.find("visual")->as_table();
  EXPECT_TRUE(visual.find("raios")->as_bool());
  EXPECT_EQ(visual.find("escala")->as_float(), 0.25);
}

TEST(Toml, ReportsTheLineOfASyntaxError) {
  const std::string text = "[clima]\ntipo = \"neve\"\n\nintensidade = \"100\n";
  const ParseResult r = parse(text);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->line, 4u);
  EXPECT_EQ(r.error->offset, text.find("\"100"));
  EXPECT_EQ(r.error->message, "unterminated string");
}

TEST(Toml, WriterHelpersReadBack) {
  EXPECT_EQ(quote_string("a\t\"b\"\\"), "\"a\\t\\\"b\\\"\\\\\"");
  EXPECT_EQ(format_float(0.25), "0.25");
  EXPECT_EQ(format_float(1.0), "1.0");
  EXPECT_EQ(format_float_fixed(0.25, 4), "0.2500");
  EXPECT_EQ(format_integer(-42), "-42");
  EXPECT_EQ(format_key("tipo"), "tipo");
  EXPECT_EQ(format_key("a b"), "\"a b\"");
}

}  // namespace
}  // namespace velta::toml
