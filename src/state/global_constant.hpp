#pragma once
// Run-time values shared between scenes and components; they live as long as the process.

class GlobalConstant {
  public:
    GlobalConstant() = delete;

    static inline int CarIndex = 0;
    static inline int hits = 0;
    static inline int failReason = 0;
    static inline bool iscamera = false;
    static inline bool isPressed = false;
    static inline bool sitInBus = false;
    static inline int tempPassangerSit = 0;

    // Back to process start, for tests that run several games in one process.
    static void resetForTests() {
        CarIndex = 0;
        hits = 0;
        failReason = 0;
        iscamera = false;
        isPressed = false;
        sitInBus = false;
        tempPassangerSit = 0;
    }
};
