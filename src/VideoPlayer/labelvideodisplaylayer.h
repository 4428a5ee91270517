#pragma once
// One row of the layers panel: a preview, the stage item's tag and three toggles
// (show, lock, frame indicator). The row carries its stage item's object name and
// reports what the user did by signals with that name.

#include <QImage>
#include <QLabel>
#include <QSize>
#include <QString>

class ButtonContent;
class GraphViewPatch;
class QPushButton;

class LabelVideoDisplayLayer : public QLabel {
    Q_OBJECT
public:
    LabelVideoDisplayLayer(GraphViewPatch* LayerItem, QWidget* parent = nullptr);

    static QString normalStyle() { return QStringLiteral("background-color:rgb(73,87,102);"); }
    static QString selectedStyle() { return QStringLiteral("background-color: rgb(45, 55, 65);"); }

    GraphViewPatch* layerItem = nullptr;
    QPushButton* btnShow = nullptr;
    QPushButton* btnIndicator = nullptr;
    QPushButton* btnLock = nullptr;
    QLabel* lbl_Tag = nullptr;
    bool showButtonState = false;
    bool lockButtonState = false;
    bool indicatorButtonState = false;
    GraphViewPatch* lbl_Preview = nullptr;
    ButtonContent* btnContent = nullptr;

    void setPreview(QImage& image);
    void setSize(QSize size);

signals:
    void itemClicked(QString name);
    void itemReleased(QString name);
    void itemShowBtnClicked(QString name);
    void itemIndicatorBtnClicked(QString name);
    void itemLockBtnClicked(QString name);

public slots:
    void onUpdateMScene(QString name);
    void onButtonContentClicked(bool checked);
    void onItemReleased();
    void onBtnShowClicked(bool checked);
    void onBtnIndicatorClicked(bool checked);
    void onBtnLockClicked(bool checked);
};
