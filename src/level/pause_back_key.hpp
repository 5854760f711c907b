#pragma once
// The back key in a level: it opens the pause panel, and closes it again. While the verdict or the
// loading panel shows, the back key leaves them be.

#include "platform/core/component.hpp"

class PauseBackKey : public kb::Component {
  public:
    // Pauses or resumes as the back key would; false when neither applies now.
    bool back();

  protected:
    void onFrame() override;
};
