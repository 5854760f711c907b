/*
 * Computes balances from its arguments alone, adding in long long so that two ints cannot overflow
 * before the result is clamped.
 */
#include "state/cash.hpp"

#include <climits>

namespace state {

int addCash(int balance, int amount) {
    const long long sum = static_cast<long long>(balance) + amount;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < 0) return 0;
    return static_cast<int>(sum);
}

std::optional<int> spendCash(int balance, int price) {
    if (price < 0 || price > balance) return std::nullopt;
    return balance - price;
}

}  // namespace state
