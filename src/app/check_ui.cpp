/*
 * Runs the renderer's layout check on each screen description at each window shape, printing
 * problems as they turn up and turning their count into the exit status.
 */
#include "app/check_ui.hpp"

#include <cstdio>
#include <string>

#include "screens/screen_list.hpp"
#ifdef KB_HAVE_RENDER
#include "platform/render/ui_check.hpp"
#endif

namespace app {

int checkUi() {
#ifdef KB_HAVE_RENDER
    kb::render::TextAtlas atlas;
    // A missing font does not stop the check: the layout is still examined, and this warning does
    // not count as a problem.
    if (!atlas.load()) std::printf("warning: no font, so texts are not measured\n");
    int problems = 0;
    const auto descs = content::screens::all();
    for (const kb::ui::ScreenDesc& desc : descs)
        for (const kb::render::UiShape& shape : kb::render::uiShapes())
            for (const std::string& p : kb::render::checkScreen(desc, shape, atlas)) {
                std::printf("%s\n", p.c_str());
                ++problems;
            }
    if (problems == 0) {
        std::printf("%zu screens at %zu window shapes: no problems\n", descs.size(),
                    kb::render::uiShapes().size());
        return 0;
    }
    std::printf("%d problems\n", problems);
    return 1;
#else
    std::printf("--check-ui needs the renderer, which this build has not\n");
    return 2;
#endif
}

}  // namespace app
