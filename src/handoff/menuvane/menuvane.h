#pragma once

class QCoreApplication;

namespace lintora::handoff {

// menuvane's program body. REGSERVER writes the activation file and gives 0, or 1 with the reason
// on stderr; UNREGSERVER removes it and gives 0. Otherwise it registers (a failure ignored), then
// serves on the session bus until a second has passed without a call (MenuvaneServer), and gives
// 0; also 0 at once without a session bus or when another copy serves. 1 when the bus refused the
// name or went away while it was asked; the calls taken meanwhile are answered first.
int MenuvaneMain(QCoreApplication& app);

}
