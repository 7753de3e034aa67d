#include "engine/core/EmbeddedEngine.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Every engine test binary runs with a QGuiApplication on the offscreen platform: the engine
// paints pages and measures fonts, and opens no window.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // As the program does: a test process killed while it holds one of the engine's shared
    // mutexes must not hang the tests after it.
    EmbeddedEngine::useOwnLockFolder();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
