#pragma once

namespace lintora::app {

// Adds the engine's own controls that carry interface texts to the window-translation table:
// skinned buttons (caption, hint), the speed chooser (hint) and the bookmark panel (hint of its
// close button). Called once
// by the start function before the first window is made; calling again changes nothing.
void registerControlTexts();

}
