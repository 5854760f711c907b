/*
 * Builds the awaiters a sequence can co_await, each packing a kind with a length in microseconds
 * or an operation for the Scheduler to test; negative seconds count as zero.
 */
#include "platform/core/sequence.hpp"

#include "platform/core/time.hpp"

namespace kb {

WaitAwaiter waitSeconds(double seconds) {
    return {Wait{WaitKind::GameTime, toMicros(seconds < 0 ? 0 : seconds), nullptr}};
}
WaitAwaiter waitRealSeconds(double seconds) {
    return {Wait{WaitKind::RealTime, toMicros(seconds < 0 ? 0 : seconds), nullptr}};
}
WaitAwaiter nextFrame() {
    return {Wait{WaitKind::NextFrame, 0, nullptr}};
}
WaitAwaiter waitFrameTime() {
    return {Wait{WaitKind::FrameTime, 0, nullptr}};
}
WaitAwaiter waitFor(std::shared_ptr<AsyncOperation> operation) {
    return {Wait{WaitKind::Operation, 0, std::move(operation)}};
}

}  // namespace kb
