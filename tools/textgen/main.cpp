// velta_textgen: writes or checks the generated text tables.
//   velta_textgen write <source-root> [<unicode-dir>]   regenerates the committed tables
//   velta_textgen check-catalogue <source-root>          exit 1 when catalogue_table.inc is stale
//   velta_textgen check-lowercase <source-root> <unicode-dir>
//                                                       exit 1 when lowercase_table.inc is stale, 77 when
//                                                       the database is missing or of another version
//   velta_textgen check-letters <source-root> <unicode-dir>
//                                                       the same for letters_table.inc
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "textgen.h"

namespace {

// Exit status of the two Unicode checks when no comparison was possible, kept apart from 1 so that
// a caller can tell "could not compare" from "stale".
constexpr int kSkip = 77;

// Binary mode keeps the bytes as they are on disk, which the exact comparison in check() relies
// on. If the file can't be opened, out is left untouched; an empty file succeeds and gives an
// empty string.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string catalogue_source(const std::string& root) { return root + "/core/text/catalogue.toml"; }
std::string catalogue_table(const std::string& root) { return root + "/core/text/catalogue_table.inc"; }
std::string lowercase_table(const std::string& root) { return root + "/core/text/lowercase_table.inc"; }
std::string letters_table(const std::string& root) { return root + "/core/text/letters_table.inc"; }

// 0 generated, 1 error, kSkip when the sources are not there.
int make_catalogue(const std::string& root, std::string& text) {
  std::string toml;
  // A missing catalogue.toml is a plain error with status 1, not a skip: it belongs to the source
  // tree, unlike the Unicode files, which come from the system.
  if (!read_file(catalogue_source(root), toml)) {
    std::cerr << "cannot read " << catalogue_source(root) << "\n";
    return 1;
  }
  textgen::Output out = textgen::generate_catalogue(toml);
  if (!out.text) {
    std::cerr << out.error << "\n";
    return 1;
  }
  text = *out.text;
  return 0;
}

// Needs all three database files; the first one that can't be read ends the chain and gives kSkip.
// Failure inside the generator is a real error and gives 1, so the two cases stay distinct for
// check-lowercase.
int make_lowercase(const std::string& unicode_dir, std::string& text) {
  std::string data, special, derived;
  if (!read_file(unicode_dir + "/UnicodeData.txt", data) || !read_file(unicode_dir + "/SpecialCasing.txt", special) ||
      !read_file(unicode_dir + "/DerivedCoreProperties.txt", derived)) {
    std::cerr << "the Unicode Character Database is not in " << unicode_dir << " (package unicode-data)\n";
    return kSkip;
  }
  textgen::Output out = textgen::generate_lowercase(data, special, derived);
  if (!out.text) {
    std::cerr << out.error << "\n";
    return 1;
  }
  text = *out.text;
  return 0;
}

int make_letters(const std::string& unicode_dir, std::string& text) {
  std::string data, derived;
  if (!read_file(unicode_dir + "/UnicodeData.txt", data) || !read_file(unicode_dir + "/DerivedCoreProperties.txt", derived)) {
    std::cerr << "the Unicode Character Database is not in " << unicode_dir << " (package unicode-data)\n";
    return kSkip;
  }
  textgen::Output out = textgen::generate_letters(data, derived);
  if (!out.text) {
    std::cerr << out.error << "\n";
    return 1;
  }
  text = *out.text;
  return 0;
}

// Compares a generated Unicode table with the committed one, unless they are of different versions.
int check_unicode_table(const std::string& path, const std::string& text);

// Exact, byte for byte: a single changed space or line ending in the committed table counts as out
// of date. An unreadable table fails with its own message.
int check(const std::string& path, const std::string& expected) {
  std::string committed;
  if (!read_file(path, committed)) {
    std::cerr << "cannot read " << path << "\n";
    return 1;
  }
  if (committed != expected) {
    std::cerr << path << " is out of date: run velta_textgen write <source-root> and commit the result\n";
    return 1;
  }
  std::cout << path << " is up to date\n";
  return 0;
}

int check_unicode_table(const std::string& path, const std::string& text) {
  std::string committed;
  // The result is ignored on purpose of flow: an unreadable file leaves committed empty, and
  // check() below opens the path again and reports it.
  read_file(path, committed);
  const std::string have = textgen::unicode_version_of(text), want = textgen::unicode_version_of(committed);
  // Tables of different Unicode versions differ for reasons that are not staleness, so they are
  // skipped. When no version is found in the committed table, the comparison goes ahead.
  if (!want.empty() && have != want) {
    std::cout << "installed Unicode " << have << ", committed table " << want << ": not compared\n";
    return kSkip;
  }
  return check(path, text);
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments the mode is empty, matches none of the branches and ends in the usage
  // message with status 2.
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string root = argc > 2 ? argv[2] : ".";
  const std::string unicode_dir = argc > 3 ? argv[3] : "/usr/share/unicode";
  std::string text;
  // The three tables are written one after the other and the first failure stops the run, so
  // tables written before it stay updated on disk.
  if (mode == "write") {
    if (int rc = make_catalogue(root, text); rc != 0) return rc;
    if (!write_file(catalogue_table(root), text)) return 1;
    std::cout << "wrote " << catalogue_table(root) << "\n";
    // For write a missing database is a failure, since the table was not produced; kSkip is
    // therefore turned into 1.
    if (int rc = make_lowercase(unicode_dir, text); rc != 0) return rc == kSkip ? 1 : rc;
    if (!write_file(lowercase_table(root), text)) return 1;
    std::cout << "wrote " << lowercase_table(root) << "\n";
    if (int rc = make_letters(unicode_dir, text); rc != 0) return rc == kSkip ? 1 : rc;
    if (!write_file(letters_table(root), text)) return 1;
    std::cout << "wrote " << letters_table(root) << "\n";
    return 0;
  }
  if (mode == "check-catalogue") {
    if (int rc = make_catalogue(root, text); rc != 0) return rc;
    return check(catalogue_table(root), text);
  }
  if (mode == "check-lowercase") {
    if (int rc = make_lowercase(unicode_dir, text); rc != 0) return rc;
    std::string committed;
    read_file(lowercase_table(root), committed);
    // The same version gate as in check_unicode_table, done in place.
    const std::string have = textgen::unicode_version_of(text), want = textgen::unicode_version_of(committed);
    if (!want.empty() && have != want) {
      std::cout << "installed Unicode " << have << ", committed table " << want << ": not compared\n";
      return kSkip;
    }
    return check(lowercase_table(root), text);
  }
  if (mode == "check-letters") {
    if (int rc = make_letters(unicode_dir, text); rc != 0) return rc;
    return check_unicode_table(letters_table(root), text);
  }
  std::cerr << "usage: velta_textgen write|check-catalogue|check-lowercase|check-letters <source-root> [<unicode-dir>]\n";
  return 2;
}
