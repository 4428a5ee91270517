#pragma once
// The channel configuration window: how many DMX channels one LED takes and
// which colour each channel carries. Saving makes the layout the model's current
// one for new LEDs and, when the window was opened for a fixture, asks the
// canvas to re-channel that fixture.

#include <QMainWindow>

#include <tuple>

class PelkCore;
class QComboBox;

namespace Ui {
class LedTypeWindow;
}

class LedTypeWindow : public QMainWindow {
    Q_OBJECT

public:
    LedTypeWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~LedTypeWindow() override;

    // Opens the window for an existing fixture (device, universe, fixture): the
    // next Save emits ChangePixelCh with it. The selectors keep what they show.
    void Show(std::tuple<int, int, int>& fixture);
    // Loads the layout of the fixture at the model's insertion cursor, which must
    // name an existing fixture.
    void UpdateChannesl();

    // Channel count of the last saved layout.
    int cSize = 3;

public slots:
    // Enables the first count channel selectors; resets the others to None and disables them.
    void LockChannels(int count);

signals:
    void ChangePixelCh(std::tuple<int, int, int> fixture);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_cbox_ColorSpace_currentIndexChanged(int index);
    void on_pushButton_clicked();

private:
    QComboBox* channelBox(int channel) const;

    Ui::LedTypeWindow* ui;
    PelkCore* pelkcore;
    bool changePixelChState = false;
    std::tuple<int, int, int> fixtureIndex{0, 0, 0};
};
