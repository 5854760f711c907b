// Per-frame cost of the engine itself: a scene of 1,000 objects, each with one per-frame component.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.hpp"

namespace {

// About the least a per-frame component does: read the frame time and move its object.
class Drifter : public kb::Component {
  protected:
    void onFrame() override {
        const float dt = engine().time().deltaTime();
        gameObject().translate(kb::Vec3{0.0f, 0.0f, dt});
    }
};

void BM_FrameOf1000Objects(benchmark::State& state) {
    kb::Engine engine;
    engine.scenes().add("Bench", [](kb::Engine& e) {
        for (int i = 0; i < 1000; ++i) e.createObject("o" + std::to_string(i))->addComponent<Drifter>();
    });
    engine.loadScene("Bench");
    engine.frame(1.0 / 60.0);  // the switch and the starts stay out of the measurement
    for (auto _ : state) engine.frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * 1000);
    benchmark::DoNotOptimize(engine.objects().front()->position());
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
