// The editor's input on the Windows console: Ctrl-S already reaches it as 19. Mouse reports are
// not read here: the console keeps its own selection on the mouse.
#include "console/editor_input.h"

namespace console {

void enableEditorInput() {}

}  // namespace console
