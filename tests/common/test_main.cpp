#include "privatedisplay.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#ifdef LINTORA_TEST_GUI
#include "platform/application.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
    lintora::test::setUpIsolatedEnvironment();
#ifdef LINTORA_TEST_GUI
    // Tests on a real display get an X server of their own, started before the application
    // connects and stopped after it is gone. Listing the tests needs none.
    std::unique_ptr<lintora::test::PrivateDisplay> display;
    const bool listing = argc > 1 && std::strcmp(argv[1], "--gtest_list_tests") == 0;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !listing) {
        display = std::make_unique<lintora::test::PrivateDisplay>();
        // Never on a display other tests share: their windows could cover what this one reads.
        if (!display->isRunning()) {
            std::fprintf(stderr, "no X server of the test's own could be started\n");
            return 1;
        }
        qputenv("DISPLAY", display->name().toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    lintora::platform::LintoraApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
