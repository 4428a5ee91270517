#pragma once
// The experimental 3-D window: the axes view under the mouse, the three
// projection angles of the model (sliders in hundredths of a radian, fields in
// degrees) and the list that starts the projection worker ("Wave") and stops it
// ("None"). GUI thread only; the worker's images arrive through a queued slot.

#include <QMainWindow>

class AxisMap;
class OpenGLWidgetDisplay;
class PelkCore;
class QCloseEvent;
class QLineEdit;
class QSlider;
class WaveAnimationThread;
class _3DDisplayView;

namespace Ui {
class Window3DScreen;
}

class Window3DScreen : public QMainWindow {
    Q_OBJECT
public:
    Window3DScreen(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~Window3DScreen() override;

    // Null when the platform cannot show OpenGL widgets (a notice stands there instead).
    OpenGLWidgetDisplay* axesView() const { return openglWidgetDisplay; }
    WaveAnimationThread* projectionWorker() const { return waveAnimationTh; }
    _3DDisplayView* projectionView() const { return m_projectionView; }

public slots:
    void onProjectionReady(const QImage& image);

private slots:
    void on_sld_a_valueChanged(int value);
    void on_sld_b_valueChanged(int value);
    void on_sld_c_valueChanged(int value);
    void on_txt_a_returnPressed();
    void on_txt_b_returnPressed();
    void on_txt_c_returnPressed();
    void on_list_3DAnimation_currentRowChanged(int currentRow);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void sliderMoved(int value, std::atomic<float>& angle, QLineEdit* field);
    static void fieldEntered(QLineEdit* field, QSlider* slider);

    AxisMap* lblAxisMap = nullptr;
    OpenGLWidgetDisplay* openglWidgetDisplay = nullptr;
    WaveAnimationThread* waveAnimationTh;
    Ui::Window3DScreen* ui;
    PelkCore* pelkcore;
    _3DDisplayView* m_projectionView;
};
