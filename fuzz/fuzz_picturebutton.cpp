// The patch editor's background-picture button: the bytes are written to a file,
// the button is clicked, and the file dialog answers that file. Contract: either
// exactly one message (not empty) and no picture added, or no message and exactly
// one picture within the size limit, whose panel image holds no more pixels than
// the panel and stays within the panel budget.
#include "engine/files/backgroundpictures.h"
#include "Patch/graphviewpatch.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "engine/model/pelkcore.h"
#include "Prompts/userprompter.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Answers every file dialog with the fuzzed file and records the messages.
class Prompter : public UserPrompter {
public:
    QString file;
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return QString(); }
};

Prompter* prompter = nullptr;
MainPatchWindow* window = nullptr;
QPushButton* button = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    static QApplication app(*argc, *argv);
    static QTemporaryDir dir;
    static Prompter answers;
    static PelkCore pelkcore;
    static MainPatchWindow editor(&pelkcore);
    editor.SetParams();
    answers.file = dir.filePath(QStringLiteral("picture.png"));
    UserPrompter::install(&answers);
    prompter = &answers;
    window = &editor;
    button = editor.findChild<QPushButton*>(QStringLiteral("btn_setWorkspaceSize"));
    if (!button)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(prompter->file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    LabelPatchDisplay_optimized& canvas = *window->lbl_PatchDisplay_optimized;
    prompter->messages.clear();
    button->click();
    if (!prompter->messages.isEmpty()) {
        if (prompter->messages.size() != 1 || prompter->messages[0].isEmpty() || !canvas.images.isEmpty())
            std::abort();
        return 0;
    }
    if (canvas.images.size() != 1)
        std::abort();
    const Background_Image& record = canvas.images[0];
    if (!bgpictures::pictureSizeAllowed(record.qimage.size()) || !record.img_Label)
        std::abort();
    const QImage shown = record.img_Label->image();
    const QSize panel = record.img_Label->size();
    if (shown.isNull() || shown.width() > panel.width() || shown.height() > panel.height()
        || qint64(shown.width()) * shown.height() > bgpictures::PanelPixelBudget)
        std::abort();
    canvas.onDeleteBgImage(record.img_Label->objectName());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!canvas.images.isEmpty())
        std::abort();
    return 0;
}
