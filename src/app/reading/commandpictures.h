#pragma once

#include <QIcon>
#include <QPixmap>

namespace lintora::app {

// The commands that have a picture of their own, in the order of lintoras's tool bar image lists
// (index 10 the pause picture, 11 the read picture); Help only stands on the start page.
enum class CommandPicture {
    Open,
    Clipboard,
    Internet,
    Wizard,
    Close,
    Find,
    Font,
    Settings,
    Trainer,
    Statistics,
    Pause,
    Read,
    Help,
};

// The command's picture, size x size pixels: a coloured disc with the command's sign; the hot
// picture (under the mouse) is lighter.
QPixmap commandPicture(CommandPicture which, bool hot, int size);

// The normal and the hot picture as one icon.
QIcon commandIcon(CommandPicture which, int size);

}
