/*
 * Turns a termination signal into an ordinary engine quit. The handler only stores the signal's
 * number, and a system reads it at the end of each frame, where logging and quitting run outside
 * the handler.
 */
#include "platform/core/quit_signals.hpp"

#include <csignal>
#include <string>

#include "platform/core/log.hpp"

namespace kb {
namespace {

volatile std::sig_atomic_t g_signal = 0;

// The signals watched, by the name the log gives them.
const char* signalName(int sig) {
    switch (sig) {
        case SIGTERM:
            return "TERM";
        case SIGINT:
            return "INT";
        case SIGHUP:
            return "HUP";
        default:
            return "NAL";
    }
}

extern "C" void onQuitSignal(int sig) {
    g_signal = sig;
}

class QuitSignalWatcher final : public EngineSystem {
  public:
    explicit QuitSignalWatcher(Engine& engine) : engine_(engine) {}
    void endOfFrame() override {
        const int sig = quitSignal();
        // The stored signal is never reset, so the engine's quit state is what prevents a repeat.
        if (sig == 0 || engine_.quitRequested()) return;
        log::info(std::string("Received SIG") + signalName(sig) + ": saving and quitting");
        engine_.quit();
    }

  private:
    Engine& engine_;
};

}  // namespace

int quitSignal() {
    return g_signal;
}

void watchQuitSignals(Engine& engine) {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    if (!engine.system<QuitSignalWatcher>()) engine.addSystem(std::make_shared<QuitSignalWatcher>(engine));
}

}  // namespace kb
