/*
 * Decides how many parts a pass is shared into and runs them, returning only when they have all
 * ended.
 */
#include "output/core/ArchiveParts.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace output {
namespace {

constexpr qint64 programCardsForParts = 16384;
// Atomic, so that a pass may read these settings while another thread changes them.
std::atomic<qint64> cardsForParts {programCardsForParts};
std::atomic<int> fixedParts {0};

} // namespace

int passPartsFor(qint64 cards)
{
    if (cards < cardsForParts)
        return 1;
    if (fixedParts > 0)
        return std::min(int(fixedParts), mostPassParts);
    // hardware_concurrency may answer 0 when the number is unknown; the clamp makes that one part.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, mostPassParts);
}

void setPassParts(qint64 fewestCards, int parts)
{
    cardsForParts = fewestCards < 0 ? programCardsForParts : fewestCards;
    fixedParts = fewestCards < 0 ? 0 : std::max(0, parts);
}

void inParts(int parts, const std::function<void(int part)>& work)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(std::max(0, parts - 1)));
    for (int part = 1; part < parts; ++part) {
        try {
            threads.emplace_back([&work, part] { work(part); });
        } catch (const std::system_error&) {
            work(part); // no thread to be had: this part runs here
        }
    }
    // Part 0 runs after the threads have started, alongside them. The joins keep `work`, captured
    // by reference, alive for them.
    work(0);
    for (std::thread& t : threads)
        t.join();
}

} // namespace output
