#pragma once

#include <QIcon>

namespace lintora::pageloom {

// The navigator's pictures, drawn here. The tool bar's come with a brighter hot picture for the
// mouse-over state.
enum class NavPicture { Back, Forward, Load, Stop, Refresh, Libraries, Save, Read, ReadBlink, Address };

QIcon navigatorPicture(NavPicture picture);

}
