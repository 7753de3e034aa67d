#include "windows/widgets/FileChoice.h"

#include "windows/widgets/ModalSeam.h"

#include <QFileDialog>

namespace {

QString choose(QWidget *parent, const FileChoice &choice, bool save)
{
    QFileDialog dialog(parent, choice.title, choice.folder, choice.filter);
    dialog.setObjectName(choice.objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!choice.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!choice.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(choice.defaultSuffix);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0).trimmed();
}

} // namespace

QString ChooseSaveFile(QWidget *parent, const FileChoice &choice)
{
    return choose(parent, choice, true);
}

QString ChooseOpenFile(QWidget *parent, const FileChoice &choice)
{
    return choose(parent, choice, false);
}
