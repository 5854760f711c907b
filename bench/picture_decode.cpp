// Decoding the pictures of the more-games list, bombs included: time per picture and the process's
// peak memory afterwards. A 4 MB bomb once cost 2.1 GB; refused before decoding it stays near its size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "../tests/support/png_bomb.hpp"
#include "platform/net/image_download.hpp"

namespace {

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_DecodeBomb(benchmark::State& state) {
    const std::string bomb = kb::test::pngBomb(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        kb::net::DecodeResult r = kb::net::decodePicture(bomb, 1024);
        if (r.picture) state.SkipWithError("a bomb was decoded");
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_MB"] = static_cast<double>(bomb.size()) / (1 << 20);
    state.counters["peak_RSS_MB"] = peakMegabytes();
}
BENCHMARK(BM_DecodeBomb)->Arg(500000)->Arg(4000000)->Unit(benchmark::kMillisecond);

}  // namespace
