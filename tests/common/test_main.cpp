#include "testenv.h"

#include <gtest/gtest.h>

#ifdef LINTORA_TEST_GUI
#include "platform/application.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
    lintora::test::setUpIsolatedEnvironment();
#ifdef LINTORA_TEST_GUI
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
