#include "engine/core/EmbeddedEngine.h"
#include "windows/widgets/ModalSeam.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

// Every window test binary runs with a QApplication on the offscreen platform, so windows can be
// created and driven without a display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does: a test process killed while it holds one of the engine's shared
    // mutexes must not hang the tests after it.
    EmbeddedEngine::useOwnLockFolder();
    // A modal dialog that no test scripted must fail the test, not wait for a click forever.
    ModalSeam::setResponder([](QDialog &dialog) {
        ADD_FAILURE() << "modal dialog shown without a scripted answer: " << dialog.metaObject()->className() << " \""
                      << dialog.windowTitle().toStdString() << "\"";
        return int(QDialog::Rejected);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
