// Cash arithmetic: the balance never wraps round at the top and never goes below zero.
#include "state/cash.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/store/memory_prefs.hpp"
#include "state/game_data.hpp"

namespace {

TEST(Cash, AdditionsSaturateAndSpendingNeverGoesBelowZero) {
    struct Add {
        int balance, amount, expected;
    };
    // INT_MAX - 100 + 240 would pass the top by 140 and is held at INT_MAX, while INT_MAX - 240 +
    // 240 lands on it exactly. A negative amount stops at zero: 100 - 240 gives 0, not -140.
    for (const Add c :
         {Add{2500, 240, 2740}, Add{INT_MAX - 100, 240, INT_MAX}, Add{INT_MAX, INT_MAX, INT_MAX},
          Add{INT_MAX - 240, 240, INT_MAX}, Add{100, -240, 0}, Add{0, 0, 0}}) {
        EXPECT_EQ(state::addCash(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
    }
    struct Spend {
        int balance, price;
        std::optional<int> left;
    };
    // An empty result means refused, which differs from 0, a purchase that used up the balance. A
    // price one above the balance is refused, and so is a negative price, which would otherwise
    // add cash.
    for (const Spend c : {Spend{2500, 2000, 500}, Spend{2000, 2000, 0}, Spend{0, 1000, std::nullopt},
                          Spend{1999, 2000, std::nullopt}, Spend{INT_MAX, INT_MAX, 0},
                          Spend{100, -5, std::nullopt}, Spend{0, 0, 0}}) {
        EXPECT_EQ(state::spendCash(c.balance, c.price), c.left) << c.balance << " - " << c.price;
    }
}

TEST(Cash, GameDataKeepsTheStoredBalanceInRange) {
    auto store = std::make_shared<kb::MemoryPrefs>();
    kb::installPrefs(store);
    GameData& data = GameData::Instance();
    data.setCash(INT_MAX - 100);
    data.addCash(240);
    EXPECT_EQ(store->getInt("cash"), INT_MAX);

    data.setCash(0);
    // A refused purchase must leave the stored balance as it was.
    EXPECT_FALSE(data.spendCash(1500));
    EXPECT_EQ(store->getInt("cash"), 0);
    data.setCash(1500);
    EXPECT_TRUE(data.spendCash(1500));
    EXPECT_EQ(store->getInt("cash"), 0);
    kb::installPrefs(nullptr);
}

}  // namespace
