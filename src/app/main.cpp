#include "engine/core/TerminationSignals.h"
#include "windows/shell/ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before any thread exists, so that every thread inherits it.
    TerminationSignals::blockEarly();
    QApplication app(argc, argv);
    return ProgramStart::run(app);
}
