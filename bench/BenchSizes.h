#pragma once
// The archive sizes a benchmark runs at. With LUMIVO_BENCH_SMALL=1 in the
// environment only the smallest size runs, once: CI uses it to notice a broken
// benchmark without measuring anything. Register every benchmark through it:
//   BENCHMARK(Search)->Apply([](auto* b) { lumivo::bench::sizes(b, {1000, 100000}); });
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace lumivo::bench {

inline bool smallRun()
{
    const char* flag = std::getenv("LUMIVO_BENCH_SMALL");
    return flag && std::strcmp(flag, "1") == 0;
}

inline void sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> cards)
{
    if (smallRun()) {
        b->Arg(std::min(cards))->Iterations(1);
        return;
    }
    for (int64_t n : cards)
        b->Arg(n);
}

} // namespace lumivo::bench
