// What the remote configuration fetch and the more-games downloads cost a frame while they run: the
// same headless frame with and without a fetch and three pictures streaming in from a local server.
// "max_frame_us" is the slowest single frame seen, against the 0.1 ms a frame may gain.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "config_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/net/http_client.hpp"
#include "platform/store/memory_prefs.hpp"
#include "rewards/more_game.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "state/build_config.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// A sample picture, sent in 256-byte pieces a few milliseconds apart so the transfer spans many frames.
std::string picture() {
    std::ifstream in(std::string(KB_SAMPLE_DIR) + "/images/mountain-drive.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Server {
  public:
    Server() {
        rows_ = fs::temp_directory_path() / "kerbside-bench-rows.json";
        std::ofstream(rows_) << R"([{"bundleIdentifier":"com.kerbside.citybus","Version":"1.1",)"
                             << R"("MoreGamesLink":"a,b,c","moreGamesImageLink":"x,y,z"}])";
        config_server::ServiceOptions o;
        o.rowsFile = rows_.string();
        o.spreadsheetId = "s";
        o.worksheetName = "w";
        o.password = "p";
        config_server::addRoutes(server_, o);
        server_.Get("/slow.png", [](const httplib::Request&, httplib::Response& res) {
            const auto body = std::make_shared<std::string>(picture());
            res.set_chunked_content_provider("image/png", [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                const size_t n = std::min<size_t>(256, body->size() - offset);
                sink.write(body->data() + offset, n);
                return true;
            });
        });
        server_.set_keep_alive_max_count(1);
        server_.set_keep_alive_timeout(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server() {
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
        fs::remove(rows_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    fs::path rows_;
    int port_ = 0;
    std::thread thread_;
};

struct Quiet {
    Quiet() : previous(kb::log::setSink([](kb::LogLevel, std::string_view) {})) {}
    ~Quiet() { kb::log::setSink(previous); }
    kb::log::Sink previous;
};

// Times each frame; the slowest one is the figure that matters.
template <class Prepare>
void measureFrames(benchmark::State& state, kb::Engine& engine, Prepare prepare) {
    double slowest = 0.0;
    int over = 0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        engine.frame(kFrame);
        const auto us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, us);
        if (us > 100.0) {
            ++over;
            if (std::getenv("KB_BENCH_TRACE"))
                std::fprintf(stderr, "slow frame %lld: %.0f us\n",
                             static_cast<long long>(engine.time().frameCount()), us);
        }
    }
    state.counters["max_frame_us"] = slowest;
    state.counters["frames_over_100us"] = over;
}

void BM_FrameWithoutNetwork(benchmark::State& state) {
    Quiet quiet;
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    kb::Engine engine;
    engine.frame(kFrame);
    measureFrames(state, engine, [] {});
}
BENCHMARK(BM_FrameWithoutNetwork)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_FrameWhileFetchingAndDownloading(benchmark::State& state) {
    Quiet quiet;
    Server server;
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    // As the boot scene does while it is built: the network thread runs and the build's
    // configuration has been read.
    kb::net::http().start();
    (void)state::buildConfig();
    kb::Engine engine;
    engine.frame(kFrame);
    int rounds = 0;
    // A new cache whenever the last one's transfers are over, so every measured frame has some running.
    auto startRound = [&](bool timing) {
        if (timing) state.PauseTiming();
        if (kb::GameObject* old = engine.find("MoreGame")) engine.destroy(old);
        kb::prefs().setString("MoreGameImageLink", server.url("/slow.png") + "," + server.url("/slow.png") +
                                                       "," + server.url("/slow.png"));
        kb::GameObject* o = engine.createObject("MoreGame");
        auto* c = o->addComponent<TarvoDataConnector>();
        c->webServiceUrl = server.url("/exec");
        c->spreadsheetId = "s";
        c->worksheetName = "w";
        c->password = "p";
        c->maxWaitTime = 1e9f;  // frames here are far shorter than real ones
        o->addComponent<MoreGame>()->moreGameLoadingTime = 0;
        engine.frame(kFrame);
        ++rounds;
        if (timing) state.ResumeTiming();
    };
    startRound(false);
    measureFrames(state, engine, [&] {
        if (kb::net::http().inFlight() == 0 &&
            (!MoreGame::instance || MoreGame::instance->runningSequences("loadBgImage") == 0))
            startRound(true);
        // Frames of a real game are ~16 ms apart; a short pause lets data arrive between them.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
    });
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_FrameWhileFetchingAndDownloading)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
