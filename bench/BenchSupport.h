#pragma once
// What every benchmark file shares: the fixed clock of the generated book,
// and the guard that turns a failed run into a benchmark error instead of
// ending the whole bench.
#include "store/Seams.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <utility>

namespace zqb::bench {

class FixedClock final : public Clock {
public:
    QDateTime at = QDateTime(QDate(2026, 12, 20), QTime(9, 30));
    QDate today() override { return at.date(); }
    QDateTime now() override { return at; }
};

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
