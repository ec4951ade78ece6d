/*
 * Creates the application and returns setup's start result as the exit code.
 */
#include "platform/application.h"
#include "setup/setupstart.h"

int main(int argc, char** argv)
{
    lintora::platform::LintoraApplication app(argc, argv);
    return lintora::setup::start(app);
}
