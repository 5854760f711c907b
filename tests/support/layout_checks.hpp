#pragma once
// Layout checks for screens measured in window pixels: every widget on screen and none covering another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace test_support {

struct LayoutBox {
    std::string name;
    kb::Vec2 min, max;
    bool button = false;
};

// Half a pixel: edges that touch do not count as covering, nor as off screen.
inline constexpr float kLayoutSlack = 0.5f;

inline void expectOnScreen(const std::vector<LayoutBox>& boxes, kb::Vec2 window) {
    const float slack = kLayoutSlack;
    for (const LayoutBox& b : boxes) {
        EXPECT_GE(b.min.x, -slack) << b.name;
        EXPECT_GE(b.min.y, -slack) << b.name;
        EXPECT_LE(b.max.x, window.x + slack) << b.name;
        EXPECT_LE(b.max.y, window.y + slack) << b.name;
    }
}

inline void expectApart(const std::vector<LayoutBox>& boxes, kb::Vec2 window) {
    const float slack = kLayoutSlack;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const LayoutBox& a = boxes[i];
            const LayoutBox& b = boxes[j];
            const bool overlap = a.min.x < b.max.x - slack && b.min.x < a.max.x - slack &&
                                 a.min.y < b.max.y - slack && b.min.y < a.max.y - slack;
            EXPECT_FALSE(overlap) << a.name << " covers " << b.name << " at " << window.x << "x" << window.y;
        }
}

}  // namespace test_support
