// The game's entry point: the headless runner for now.
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Kerbside"};
    std::uint64_t seed = 1;
    int frames = 600;
    app.add_option("--seed", seed, "seed of the random source");
    app.add_option("--frames", frames, "frames to run headless");
    CLI11_PARSE(app, argc, argv);
    kb::Random::seed(seed);
    kb::Engine engine;
    engine.runFrames(frames);
    return 0;
}
