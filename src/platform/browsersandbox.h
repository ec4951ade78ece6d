#pragma once

namespace lintora::platform {

// Lets the embedded browser start when the program runs as root, which its sandbox refuses:
// switches the sandbox off for root only (and only when nobody decided already). Call it before
// the first browser page or profile is created. Everyone else keeps the sandbox.
void allowBrowserForRoot();

}
