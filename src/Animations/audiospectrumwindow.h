#pragma once
// The settings window of the audio spectrum: the MP3 file and the bars.
//
// Choosing a file opens it once on the GUI thread to check that it decodes; a
// file that does not is refused with a message and changes nothing. An
// accepted file replaces the previous one under the running-state lock: the
// preview's decoder of the old file is closed there (the preview decodes only
// while it holds that lock), the position goes back to the start, and the
// settings name the new file with the play flag set. The preview then opens a
// decoder of its own on the new file, so no decoder is ever used by two
// threads.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class AudioSpectrumWindow;
}

class AudioSpectrumWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    AudioSpectrumWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~AudioSpectrumWindow() override;

    // Makes fileName the file that plays; false (with the failure's text shown
    // through the prompter) when it cannot be opened as MP3.
    bool openFile(const QString& fileName);

private slots:
    void on_btn_selectFile_clicked();

private:
    Ui::AudioSpectrumWindow* ui;
};
