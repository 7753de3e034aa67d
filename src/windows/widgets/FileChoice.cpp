#include "windows/widgets/FileChoice.h"

#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Shown again after a "否" to our question, the dialog starts from the file chosen before.
QString choose(QWidget *parent, const FileChoice &choice, bool save, const QString &chosen = QString())
{
    QFileDialog dialog(parent, choice.title, choice.folder, choice.filter);
    dialog.setObjectName(choice.objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty())
        dialog.selectFile(chosen);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog's own question knows only the name chosen: ours names the files written.
        if (!choice.confirmOverwrite || choice.files)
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

// Whether to replace the files that exist, listing them up to a screenful.
bool replaceAsked(const QStringList &existing)
{
    constexpr int kListed = 10;
    QStringList lines{QStringLiteral("以下文件已存在，是否替换？")};
    for (const QString &file : existing.mid(0, kListed))
        lines << QDir::toNativeSeparators(file);
    if (existing.size() > kListed)
        lines << QStringLiteral("……共 %1 个文件").arg(existing.size());
    return Ask(lines.join(QLatin1Char('\n')));
}

} // namespace

QString ChooseSaveFile(QWidget *parent, const FileChoice &choice)
{
    if (!choice.files || !choice.confirmOverwrite)
        return choose(parent, choice, true);
    QString file;
    for (;;) {
        file = choose(parent, choice, true, file);
        if (file.isEmpty())
            return file;
        QStringList existing = choice.files(file);
        existing.removeIf([](const QString &written) { return !QFileInfo::exists(written); });
        if (existing.isEmpty() || replaceAsked(existing))
            return file;
    }
}

QString ChooseOpenFile(QWidget *parent, const FileChoice &choice)
{
    return choose(parent, choice, false);
}
