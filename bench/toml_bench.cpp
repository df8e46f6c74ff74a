// The TOML reader on a typical settings file, and on large documents to show that the cost grows
// linearly with the text. No budget is set for either.
#include <benchmark/benchmark.h>

#include <string>

#include "core/toml/toml.h"

namespace {

// 60 lines, shaped like a user's settings file: comments, sections, strings, integers, booleans.
const char kSettings[] =
    "# Velta — configuração\n"
    "# Edite com cuidado; os comentários ficam.\n"
    "\n"
    "[clima]\n"
    "tipo = \"neve\"   # minha escolha\n"
    "intensidade = 100\n"
    "vento = \"brisa\"\n"
    "\n"
    "[visual]\n"
    "estilo = \"realista\"\n"
    "opacidade = 80\n"
    "raios = true\n"
    "fps = \"automatico\"\n"
    "paleta_chuva = \"azul\"\n"
    "paleta_folhas = \"outono\"\n"
    "paleta_neve = \"branca\"\n"
    "paleta_estrelas = \"classica\"\n"
    "tamanho_particula = \"padrao\"\n"
    "pisca_pisca = \"desligado\"\n"
    "posicao_pisca_pisca = \"topo\"\n"
    "guirlanda = false\n"
    "vagalumes = false\n"
    "gotas_vidro = false\n"
    "wallpaper = \"sistema\"\n"
    "\n"
    "[posicao]\n"
    "modo = \"area-de-trabalho\"\n"
    "monitores = \"todos\"\n"
    "\n"
    "[sistema]\n"
    "pausar_tela_cheia = true\n"
    "pausar_em_jogos = true\n"
    "pausar_em_reunioes = true\n"
    "acao_pausa_app = \"pausar_tudo\"\n"
    "reduzir_na_bateria = true\n"
    "iniciar_com_windows = false\n"
    "diagnostico = false\n"
    "idioma = \"automatico\"\n"
    "descanso_automatico = false\n"
    "descanso_minutos = 5\n"
    "\n"
    "[tobbo]\n"
    "acumulo = true\n"
    "acumulo_janelas = true\n"
    "animacoes = true\n"
    "interativo = true\n"
    "ritmo = \"normal\"\n"
    "\n"
    "[animais]\n"
    "tipo = \"desligado\"\n"
    "quantidade = 7\n"
    "vitorias_regias = true\n"
    "\n"
    "[som]\n"
    "ligado = false\n"
    "modo = \"clima\"\n"
    "faixa_lofi = \"sequencia\"\n"
    "volume = 50\n"
    "volume_clima = 100\n"
    "volume_lofi = 100\n";

void BM_ParseSettingsFile(benchmark::State& state) {
  const std::string text = kSettings;
  for (auto _ : state) {
    velta::toml::ParseResult r = velta::toml::parse(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel("60 lines; budget: none set");
}
BENCHMARK(BM_ParseSettingsFile);

// N keys in one table: the time per key should stay flat as N grows.
void BM_ParseManyKeys(benchmark::State& state) {
  std::string text = "[t]\n";
  for (std::int64_t i = 0; i < state.range(0); ++i) text += "chave_" + std::to_string(i) + " = \"valor\"\n";
  for (auto _ : state) {
    velta::toml::ParseResult r = velta::toml::parse(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
  state.SetLabel("budget: none set");
}
BENCHMARK(BM_ParseManyKeys)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

// N arrays of tables with a sub-table each, and one long array: headers walk from the root every time.
void BM_ParseManyHeaders(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    text += "[[setup]]\nnome = \"s\"\n[setup.clima]\ntipo = 1\n";
  text += "[fim]\nlista = [";
  for (std::int64_t i = 0; i < state.range(0); ++i) text += "1, ";
  text += "2]\n";
  for (auto _ : state) {
    velta::toml::ParseResult r = velta::toml::parse(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
  state.SetLabel("budget: none set");
}
BENCHMARK(BM_ParseManyHeaders)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

// An error at the end of a long document: finding its line must not cost more than the parse.
void BM_ParseErrorAtTheEnd(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 0; i < state.range(0); ++i) text += "k" + std::to_string(i) + " = 1\n";
  text += "quebrado = \n";
  for (auto _ : state) {
    velta::toml::ParseResult r = velta::toml::parse(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
  state.SetLabel("budget: none set");
}
BENCHMARK(BM_ParseErrorAtTheEnd)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

void BM_QuoteString(benchmark::State& state) {
  const std::string text = "Noite \"Clara\"\tde inverno — céu & chuva\n";
  for (auto _ : state) benchmark::DoNotOptimize(velta::toml::quote_string(text));
  state.SetLabel("budget: none set");
}
BENCHMARK(BM_QuoteString);

}  // namespace
