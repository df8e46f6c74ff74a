# Shared build helpers: test binaries and embedded files.

# velta_add_test(<name> SOURCES ... [LIBS ...])
# A GoogleTest binary. Natively every case becomes its own CTest test; under Wine the binary runs as one
# CTest test (one Wine process per case would cost far more than the cases themselves).
function(velta_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velta_testing GTest::gtest_main)
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    # The update check stays off: tests never reach the network (its own tests inject the transport).
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "VELTA_TEST_DATA=Z:${VELTA_TEST_DATA_DIR};VELTA_SOURCE_DIR=Z:${CMAKE_SOURCE_DIR};VELTA_DISABLE_UPDATE_CHECK=1"
      TIMEOUT 600)
  else()
    include(GoogleTest)
    # The test data folders come from the build (see tests/support/testing.cpp).
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# velta_embed(<target> <output-dir> <root> <files...>)
# Puts each file into the target's read-only data with .incbin and generates a table from the file's
# path relative to <root> (forward slashes) to its bytes, reachable through velta::embedded_file().
function(velta_embed target outdir root)
  set(files ${ARGN})
  set(asm "")
  set(decls "")
  set(rows "")
  set(i 0)
  if(WIN32)
    set(section ".section .rdata,\\\"dr\\\"")
  else()
    set(section ".section .rodata")
  endif()
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel ${root} ${f})
    set(sym "velta_embedded_${i}")
    string(APPEND asm "__asm__(\"${section}\\n.balign 16\\n.global ${sym}\\n${sym}:\\n.incbin \\\"${f}\\\"\\n.global ${sym}_end\\n${sym}_end:\\n.byte 0\\n.text\\n\");\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND rows "    {\"${rel}\", ${sym}, ${sym}_end},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  file(WRITE ${outdir}/embedded_data.c.in "/* Generated: the embedded files. */\n${asm}")
  configure_file(${outdir}/embedded_data.c.in ${outdir}/embedded_data.c COPYONLY)
  file(WRITE ${outdir}/embedded_table.cpp.in
"// Generated: the table of embedded files.
#include \"core/util/embedded.h\"
#include <cstring>
${decls}
namespace velta {
namespace {
struct Row { const char* name; const unsigned char* begin; const unsigned char* end; };
const Row kRows[] = {
${rows}    {nullptr, nullptr, nullptr},
};
}  // namespace

std::span<const std::uint8_t> embedded_file(std::string_view name) {
  for (const Row* r = kRows; r->name; ++r)
    if (name == r->name) return {r->begin, static_cast<std::size_t>(r->end - r->begin)};
  return {};
}

std::vector<std::string_view> embedded_file_names() {
  std::vector<std::string_view> names;
  for (const Row* r = kRows; r->name; ++r) names.emplace_back(r->name);
  return names;
}
}  // namespace velta
")
  configure_file(${outdir}/embedded_table.cpp.in ${outdir}/embedded_table.cpp COPYONLY)
  target_sources(${target} PRIVATE ${outdir}/embedded_data.c ${outdir}/embedded_table.cpp)
  set_source_files_properties(${outdir}/embedded_data.c PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()
