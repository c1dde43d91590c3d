#pragma once
#include <cstddef>
#include <cstdint>

/// Counts every heap allocation made through the global operator new,
/// so benchmarks can report allocations per iteration.
namespace bench {
std::uint64_t allocationCount();
}
