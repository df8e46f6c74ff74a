#pragma once
// Heap allocations made by the benchmark binary so far: global operator new is replaced in
// alloc_counter.cpp so that benchmarks can show that their steady state allocates nothing.
#include <cstddef>

namespace velta::bench {

std::size_t allocation_count();

}  // namespace velta::bench
