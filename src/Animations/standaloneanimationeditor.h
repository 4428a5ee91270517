#pragma once
// The animation editor on its own, until the main window exists: a model with a
// small grid patch to preview on (one Art-Net device, LEDs in rows, no node
// address, so nothing is sent), the output pass the previews sample through, and
// the editor opened for a new clip. "Add and Close" stores the clip in the
// model's clip lists and ends, as closing the editor does.

#include <QObject>

#include <memory>

class LedOutput;
class MainAnimationWindow;
class PelkCore;

class StandaloneAnimationEditor : public QObject {
    Q_OBJECT
public:
    // columns x rows LEDs, 10 pixels apart.
    explicit StandaloneAnimationEditor(int columns = 48, int rows = 27);
    ~StandaloneAnimationEditor() override;

    // Opens the editor for a new clip.
    void start();

    PelkCore* pelkcore() const { return m_pelkcore.get(); }
    MainAnimationWindow* editor() const { return m_editor.get(); }

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeClip();

    std::unique_ptr<PelkCore> m_pelkcore;
    std::unique_ptr<LedOutput> m_output;
    std::unique_ptr<MainAnimationWindow> m_editor;
};
