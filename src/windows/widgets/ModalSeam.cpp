#include "windows/widgets/ModalSeam.h"

#include "windows/widgets/Unit_Process.h"

#include <QDialog>

namespace ModalSeam {

namespace {
Responder &installed()
{
    static Responder responder;
    return responder;
}
} // namespace

int exec(QDialog &dialog)
{
    // The work a wait window stood for has stopped for the answer (or is over and reports).
    TfrmProcess::EndOpenWaits();
    // Copy: the responder may replace itself while it runs (nested dialogs).
    const Responder responder = installed();
    if (!responder)
        return dialog.exec();

    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const int result = responder(dialog);
    if (dialog.isVisible())
        dialog.hide();
    dialog.setResult(result);
    return result;
}

Responder setResponder(Responder responder)
{
    Responder previous = std::move(installed());
    installed() = std::move(responder);
    return previous;
}

bool hasResponder()
{
    return static_cast<bool>(installed());
}

} // namespace ModalSeam
