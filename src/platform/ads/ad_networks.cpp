/*
 * Holds the process's one set of ad networks, created on first use, and lets it be swapped.
 */
#include "platform/ads/ad_networks.hpp"

#include "platform/ads/recording_networks.hpp"

namespace kb::ads {
namespace {

Networks& installed() {
    static Networks networks = RecordingNetworks{}.networks();
    return networks;
}

}  // namespace

NetworkA& networkA() {
    return *installed().a;
}
NetworkB& networkB() {
    return *installed().b;
}
NetworkC& networkC() {
    return *installed().c;
}

Networks installNetworks(Networks networks) {
    RecordingNetworks fresh;
    // Gaps are filled before the swap because the accessors dereference without a check. The old
    // set lives on with the caller.
    if (!networks.a) networks.a = fresh.a;
    if (!networks.b) networks.b = fresh.b;
    if (!networks.c) networks.c = fresh.c;
    Networks previous = std::move(installed());
    installed() = std::move(networks);
    return previous;
}

}  // namespace kb::ads
