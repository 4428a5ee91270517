#pragma once
// The main window's areas kept in place when the window is resized, and the layers
// panel collapsed to its bar and expanded again. The main window fills in its widgets
// once and calls apply() from its resizeEvent and toggleLayersPanel() from the bar's
// button. GUI thread only.

#include <QObject>
#include <QSize>

class LabelScrVideoBar;
class LayersPanel;
class QScrollArea;
class QWidget;
class VideoPlayerWindow;

class MainWindowLayout : public QObject {
    Q_OBJECT
public:
    explicit MainWindowLayout(QObject* parent = nullptr);

    QWidget* window = nullptr;              // the main window
    QWidget* menuBar = nullptr;             // gbox_menubar
    QWidget* subMenuBar = nullptr;          // gbox_subMenuBar
    QWidget* mediaColumn = nullptr;         // scrArea_VideoFilesBase
    QWidget* mediaDropArea = nullptr;       // the drop area over it
    QWidget* blockSettings = nullptr;       // scrArea_BlockSettings
    QWidget* timeline = nullptr;            // the timeline strip
    QScrollArea* layersPanel = nullptr;     // scrAreaVideoDisplayLayer
    LabelScrVideoBar* layersBar = nullptr;  // lblScrVideoBar
    QWidget* stageHolder = nullptr;         // scrAreaVideoPlayer
    VideoPlayerWindow* stage = nullptr;     // videoDisplay
    LayersPanel* layers = nullptr;          // its selection ends when the panel collapses

    // Lays the areas out for a window of this size.
    void apply(QSize size);

public slots:
    // The bar's button: collapses an open panel to the bar, expands a collapsed one.
    void onBtnLblScrVideoClicked(bool checked = false);

private:
    // The stage holder and stage reach up to the layers panel.
    void fitStageToPanel(int height);
};
