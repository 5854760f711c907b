#pragma once
// Cash arithmetic: every change of the balance goes through these, so a balance never wraps round
// near the top and never goes below zero.

#include <optional>

namespace state {

// balance + amount, held at the largest int on the way up and at 0 on the way down.
int addCash(int balance, int amount);

// balance - price when the balance covers it (a price equal to the balance leaves 0); none when it
// does not, or when the price is negative.
std::optional<int> spendCash(int balance, int price);

}  // namespace state
