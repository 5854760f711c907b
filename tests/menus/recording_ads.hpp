#pragma once
// An advertising manager that writes each placement it is asked for into a journal, with what the
// game had done by then.

#include <functional>
#include <string>
#include <vector>

#include "rewards/adds_manager.hpp"

namespace menus_test {

class RecordingAds : public AddsManager {
  public:
    std::vector<std::string> calls;
    // Appended to each entry, e.g. whether a load had started when the placement came.
    std::function<std::string()> context;

    void LoadingGame() override { note("LoadingGame"); }
    void Exit() override { note("Exit"); }
    void MoreGames() override { note("MoreGames"); }

  private:
    void note(const std::string& what) { calls.push_back(context ? what + " " + context() : what); }
};

}  // namespace menus_test
