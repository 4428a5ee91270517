#pragma once
// The settings window of the audio spectrum: the MP3 file and the bars.
//
// Choosing a file opens it once on the GUI thread to check that it decodes; a
// file that does not is refused with a message and changes nothing. An
// accepted file replaces the previous one in two edits through the exclusion:
// first the running state (the preview's decoder of the old file is closed
// between two drawing steps, the position goes back to the start), then the
// settings (the new file, the play flag last). The preview opens a decoder of
// its own on the new file, so no decoder is ever used by two threads. A frame
// whose settings were copied before the change draws the old file once more.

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
