#pragma once
// What every benchmark file shares: its folder, the fixed clock of the
// generated book, and the guard that turns a failed run into a benchmark error instead of
// ending the whole bench.
#include "store/Seams.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace zqb::bench {

class FixedClock final : public Clock {
public:
    QDateTime at = QDateTime(QDate(2026, 12, 20), QTime(9, 30));
    QDate today() override { return at.date(); }
    QDateTime now() override { return at; }
};

// Where the generated book and the benchmarks' files live: ZQB_BENCH_DIR,
// else /tmp/zqb-bench.
inline std::filesystem::path benchFolder()
{
    const char* dir = std::getenv("ZQB_BENCH_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/tmp/zqb-bench");
}

// A file the bench's main makes before any benchmark runs (the large book,
// its working copy); a benchmark run without it says how to get it.
inline std::filesystem::path requireGeneratedFile(const char* name)
{
    const std::filesystem::path file = benchFolder() / name;
    if (!std::filesystem::exists(file))
        throw std::runtime_error("no " + file.string() + ": run through zqb_bench's main");
    return file;
}

// A benchmark body whose exceptions end only its own run, with their text.
template <class Body> auto guarded(Body body)
{
    return [body = std::move(body)](benchmark::State& state) {
        try {
            body(state);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    };
}

} // namespace zqb::bench
