#include <gtest/gtest.h>

#include "core/platform/fs.h"
#include "core/platform/path.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

struct ParentCase {
  const char* path;
  const char* parent;
};

TEST(Path, ParentOfPortablePaths) {
  const ParentCase cases[] = {
      {"config.toml", ""},
      {"a/config.toml", "a"},
      {"a/b/config.toml", "a/b"},
      {"a//b//", "a"},
      {"/config.toml", "/"},
      {"/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
}

TEST(Path, ParentOfWindowsPaths) {
  if (path_separator() != '\\') GTEST_SKIP() << "Windows path rules";
  const ParentCase cases[] = {
      {"D:\\x\\meu.toml", "D:\\x"},
      {"D:\\meu.toml", "D:\\"},
      {"D:\\", ""},
      {"D:meu.toml", "D:"},
      {"C:/x/y.toml", "C:/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
}

TEST(Path, JoinUsesThePlatformSeparator) {
  const std::string sep(1, path_separator());
  EXPECT_EQ(path_join("", "x"), "x");
  EXPECT_EQ(path_join("a", "x"), "a" + sep + "x");
  EXPECT_EQ(path_join("a" + sep, "x"), "a" + sep + "x");
  EXPECT_EQ(file_name("a" + sep + "b.toml"), "b.toml");
}

TEST(FileSystem, WriteReadReplaceRemove) {
  testing::ScratchDir dir;
  FileSystem& fs = real_fs();
  const std::string a = dir.file("a.txt"), b = dir.file("b.txt");
  ASSERT_TRUE(fs.write_file(a, "one", false));
  EXPECT_EQ(*fs.read_file(a), "one");
  Status again = fs.write_file(a, "two", true);
  ASSERT_FALSE(again);
  EXPECT_TRUE(fs.already_exists(again.error()));
  ASSERT_TRUE(fs.write_file(b, "three", false));
  ASSERT_TRUE(fs.replace_file(b, a));
  EXPECT_EQ(*fs.read_file(a), "three");
  EXPECT_EQ(*fs.stat(b), PathKind::Missing);
  ASSERT_TRUE(fs.append_file(a, "+"));
  EXPECT_EQ(*fs.file_size(a), 6u);
  ASSERT_TRUE(fs.remove_file(a));
  EXPECT_EQ(*fs.stat(a), PathKind::Missing);
  const std::string deep = path_join(path_join(dir.path(), "x"), "y");
  ASSERT_TRUE(fs.create_directories(deep));
  EXPECT_EQ(*fs.stat(deep), PathKind::Directory);
  EXPECT_TRUE(fs.create_directories(deep));
}

}  // namespace
}  // namespace velta
