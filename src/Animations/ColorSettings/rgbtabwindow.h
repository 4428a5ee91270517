#pragma once
// The colour panel of the animation editor: edits the colour roles of the
// previewed animation through pointers into the shared settings, and keeps the
// user's colour swatches.

#include "labelcolorbar.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <mutex>

class LabelColorBlock;
class LabelColorPalette;

namespace Ui {
class RGBTabWindow;
}

class RGBTabWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RGBTabWindow(QWidget* parent = nullptr);
    ~RGBTabWindow() override;

    // Replaces all swatches by swatches of colours, in order. The selected
    // colour and the roles stay as they are.
    void ReuploadColorBlocks(QList<QColor>& colours);
    // Makes c the current colour and writes it into the current role.
    void setSelectedColor(QColor c);
    // Forgets every role: call before the storage the roles point into is
    // replaced or resized (an animation file read, a clip reopened).
    void clearAnimationParams();
    // The lock held while a colour is written through a role pointer (the
    // settings' lock), or null for none.
    void setRoleGuard(std::mutex* guard);

    QList<LabelColorBlock*> colorBlocks;

public slots:
    // names and colours in the same order; colours at least as long as names.
    // An empty list clears the roles.
    void UpdateListAnimationParams(QList<QString> paramList, QList<QColor*> colors);
    void calculateColorProperties();

    void onColorBarValueChanged(QColor color);
    void onSetPreviewColorStyleSheet(QColor color);
    void onTextEdited(const QString& text);
    void onRadioButtonChecked(bool checked);
    void onItemSelected(LabelColorBlock* block, QColor color);
    void onDeleteItem(LabelColorBlock* block);
    void onVerticalScrollBarMoved(int value);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_btn_Random_clicked();
    void on_list_AnimationParamList_currentRowChanged(int currentRow);

public:
    Ui::RGBTabWindow* ui;
    LabelColorPalette* lbl_ColorPalette = nullptr;
    LabelColorBar* lbl_ColorBar = nullptr;
    LabelColorBar::TargetChannel selectedChannel = LabelColorBar::Brightness;
    QColor selectedColor;
    QList<QColor*> selectedAnimationColors;
    int verticalScrollValue = 0;

private:
    void addColorBlock(QColor colour);
    void placeColorBlock(int index);
    void refreshPreview();
    std::mutex* m_roleGuard = nullptr;
};
