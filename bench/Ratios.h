#pragma once
// The ratios that a benchmark prints after its table. A benchmark's figure is
// its time per iteration as the table shows it. Each run of what is measured,
// one per repetition (--benchmark_repetitions=N), is divided by the run of its
// baseline of the same repetition, and a summary line gives the median of these
// ratios and their range: on a busy machine one run alone may flatter or wrong
// what it measures.
//
//   lumivo::bench::RatioReporter reporter;
//   reporter.show("Search", "RawRead"); // the counter x_raw in the table
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   lumivo::bench::printGoals(reporter, {{"Search / raw read", "Search", "RawRead", 2}});
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace lumivo::bench {

// Which time of a run: the wall clock's, or the processor time of the thread
// that ran the loop.
enum class Time { Real, Cpu };

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    size_t count = 0;
};

inline std::optional<Spread> spread(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return Spread {(values[(n - 1) / 2] + values[n / 2]) / 2, values.front(), values.back(), n};
}

// The console table, with each measured run's ratio to its baseline as a
// counter, and the times of every run kept for the summary. A benchmark is
// named "Function", or "Function/arg" where it runs at a size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal, counters after each line: as the library's own
    // console report looks by default.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    // The runs of `measured` get the counter `counter` in the table.
    void show(const std::string& measured, const std::string& baseline, const std::string& counter = "x_raw")
    {
        shown_[measured] = {baseline, counter};
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> table = runs;
        for (Run& run : table) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
            const double n = double(run.iterations);
            times_[name][run.repetition_index] = {run.real_accumulated_time / n, run.cpu_accumulated_time / n};
            const auto shown = shown_.find(name);
            if (shown == shown_.end())
                continue;
            if (const auto r = ratio(name, shown->second.baseline, run.repetition_index, Time::Real))
                run.counters[shown->second.counter] = *r;
        }
        ConsoleReporter::ReportRuns(table);
    }

    // Seconds per iteration of each run of `name`.
    std::vector<double> seconds(const std::string& name, Time time = Time::Real) const
    {
        std::vector<double> each;
        if (const auto found = times_.find(name); found != times_.end())
            for (const auto& [repetition, times] : found->second)
                each.push_back(times.of(time));
        return each;
    }

    double median(const std::string& name, Time time = Time::Real) const
    {
        const std::optional<Spread> s = spread(seconds(name, time));
        return s ? s->median : 0;
    }

    // Each run of `measured` divided by the run of `baseline` of the same repetition.
    std::vector<double> ratios(const std::string& measured, const std::string& baseline, Time time = Time::Real) const
    {
        std::vector<double> each;
        if (const auto found = times_.find(measured); found != times_.end())
            for (const auto& [repetition, times] : found->second)
                if (const auto r = ratio(measured, baseline, repetition, time))
                    each.push_back(*r);
        return each;
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
        double of(Time time) const { return time == Time::Real ? real : cpu; }
    };
    struct Shown {
        std::string baseline;
        std::string counter;
    };
    std::map<std::string, std::map<int64_t, Times>> times_; // by name, then repetition
    std::map<std::string, Shown> shown_;

    std::optional<double> ratio(const std::string& measured, const std::string& baseline, int64_t repetition,
                                Time time) const
    {
        const auto m = times_.find(measured);
        const auto b = times_.find(baseline);
        if (m == times_.end() || b == times_.end())
            return std::nullopt;
        const auto run = m->second.find(repetition);
        const auto base = b->second.find(repetition);
        if (run == m->second.end() || base == b->second.end() || base->second.of(time) <= 0)
            return std::nullopt;
        return run->second.of(time) / base->second.of(time);
    }
};

// A line of the summary: what is measured, against what, and the highest
// median ratio that meets the goal.
struct Goal {
    std::string label;
    std::string measured;
    std::string baseline;
    double most = 0;
    Time time = Time::Real;
};

// For each goal whose benchmarks ran: the median time of what is measured, the
// median of its ratios and their range, and whether that median meets the goal.
inline void printGoals(const RatioReporter& reporter, const std::vector<Goal>& goals)
{
    size_t width = 0;
    for (const Goal& goal : goals)
        width = std::max(width, goal.label.size());
    for (const Goal& goal : goals) {
        const std::optional<Spread> ratio = spread(reporter.ratios(goal.measured, goal.baseline, goal.time));
        if (!ratio)
            continue;
        std::printf("%-*s %10.3f ms  %#7.3gx (median of %zu run%s, range %#.3gx-%#.3gx)  goal <= %gx: %s\n", int(width),
                    goal.label.c_str(), reporter.median(goal.measured, goal.time) * 1e3, ratio->median, ratio->count,
                    ratio->count == 1 ? "" : "s", ratio->min, ratio->max, goal.most,
                    ratio->median <= goal.most ? "met" : "NOT met");
    }
}

} // namespace lumivo::bench
