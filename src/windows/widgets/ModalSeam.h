#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the program is shown through exec() here. A test installs a responder
// that answers (or drives) the dialog instead of a blocking event loop, so whole window flows
// run unattended.
namespace ModalSeam {

// Receives the dialog (already shown, not modal) and returns its result code; it may drive the
// dialog's widgets and return dialog.result().
using Responder = std::function<int(QDialog &dialog)>;

// Shows the dialog modally and returns its result code (QDialog::exec() when no responder is
// installed). The dialog's result() equals the returned code afterwards. A wait window on screen
// is closed first.
int exec(QDialog &dialog);

// Installs a responder (an empty one restores real modal dialogs); returns the previous one.
Responder setResponder(Responder responder);

bool hasResponder();

} // namespace ModalSeam
