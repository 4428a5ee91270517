#pragma once
// The patch canvas: the grid on which LEDs are placed and wired into the devices,
// universes and fixtures of the shared model's patch.
//
// The canvas keeps its own picture of the patch in layers at the patch's own
// resolution (base pixels, 10 per cell) and shows the visible part of them,
// zoomed and panned, as its pixmap. Every edit changes PelkCore::devices in place
// on the GUI thread and draws its marks into the layers; when the edit is over,
// the patch is published to the worker threads (see PatchEdit).
//
// The implementation is split by area over labelpatchdisplay_optimized*.cpp;
// the plain logic lives in patchinserter, canvasview, canvaslayers and
// bandselection.

#include "engine/model/pelkcore.h"
#include "Patch/bandselection.h"
#include "engine/model/canvasrecords.h"
#include "Patch/backgroundimage.h"
#include "Patch/patchinserter.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QVector>
#include <opencv2/core.hpp>

#include <string>
#include <tuple>

class GraphViewPatch;
class LedTypeWindow;
class LineAreaPixelCountWindow;
class RotateSettingWindow;
class QAction;
class QMouseEvent;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QWheelEvent;

class LabelPatchDisplay_optimized : public QLabel {
    Q_OBJECT

public:
    using SelectedPixel = ::SelectedPixel;
    using Background_Image = ::Background_Image;

    enum pixelSelectionStates { Select = 0, Deselect = 1 };
    enum ConnectionState {
        NotConnected = 0,
        ConnectedWithPrevious = 1,
        ConnectedWithNext = 2,
        ConnectedWithNextandPrevios = 3
    };

    // One edit of the patch. While at least one is open, appends that a refused LED
    // stopped are not retried, and the patch is published once, when the outermost
    // one closes, if the patch changed. Every operation that changes the patch opens one.
    class PatchEdit {
    public:
        explicit PatchEdit(LabelPatchDisplay_optimized* canvas);
        ~PatchEdit();
        PatchEdit(const PatchEdit&) = delete;
        PatchEdit& operator=(const PatchEdit&) = delete;

    private:
        LabelPatchDisplay_optimized* m_canvas;
    };

    LabelPatchDisplay_optimized(PelkCore* pelkcore, QSize size, QWidget* parent = nullptr);
    ~LabelPatchDisplay_optimized() override;

    // ---- Members (the patch editor and the simulation window use many directly) ----
    RotateSettingWindow* rotateWindow = nullptr;
    QLabel* lbl_LineArea = nullptr;
    QLabel* lbl_SelectedArea = nullptr; // the rubber band of a selection drag, if any
    QLabel* lbl_MoveArea = nullptr;
    QLabel* lbl_ZoomRect = nullptr;
    GraphViewPatch* lbl_CopiedArea = nullptr;
    LedTypeWindow* ledTypeWindow = nullptr;
    LineAreaPixelCountWindow* linePixelCountWindow = nullptr;
    bool pressed = false;
    // The drag or placement under way: a line or zoom-rectangle drag started by a
    // press and finished by the release, or a paste panel waiting for the press
    // that places it. The overlay widgets only show it.
    enum class PendingGesture { None, Line, ZoomRect, Paste };
    PendingGesture pendingGesture = PendingGesture::None;
    bool mergeState = false;
    bool moveState = false;
    bool zoomRectState = false;

    // Layers, 8-bit three-channel, colours in storage order shown as red, green, blue.
    cv::Mat img_Base;      // LED squares
    cv::Mat img_Line;      // chain lines
    cv::Mat img_Table;     // the composed view, widget size
    cv::Mat img_Number;    // channel labels, five times the base size; empty while deferred
    cv::Mat img_Selection; // selection marks
    cv::Mat img_BgImages;  // locked background images
    cv::Mat roi_Base;
    cv::Mat roi_Line;
    cv::Mat roi_Numb;
    cv::Mat roi_Selection;
    cv::Mat img_Simulaiton; // simulated LED colours
    cv::Rect moveAreaOfROI{0, 0, 0, 0};

    QVector<Background_Image> images;
    Background_Image* selectedImage = nullptr;
    int pointSpacing = 10;
    int minLineX = 2147483647;
    int minLineY = 2147483647;
    int maxLineX = 0;
    int maxLineY = 0;
    int changedStep = 0; // undo snapshots taken by this canvas, less drops and undos
    int minRotateX = 2147483647;
    int minRotateY = 2147483647;
    int maxRotateX = 0;
    int maxRotateY = 0;
    int minCopiedX = 2147483647;
    int minCopiedY = 2147483647;
    int maxCopiedX = 0;
    int maxCopiedY = 0;
    int selectedBgIndex = -1;
    QPoint tablePos{0, 0}; // pan offset, view pixels
    QPoint oldCursorPoint{-1, -1};
    QPoint currCursorPoint{-1, -1}; // the zoom keeps the base point under it fixed
    QPoint pressedCursorPoint{-1, -1};
    QPoint rotationCenterPoint{-1, -1};
    double scale = 1.0;       // view pixels per base pixel
    double scaleFactor = 1.1; // factor of the latest zoom step
    SelectedPixel selectedPixel;
    SelectedPixel mergedPixel;
    QVector<SelectedPixel> copiedGroup;
    QVector<QPair<SelectedPixel, ConnectionState>> MovePoints;
    QVector<QPoint> selectedPixelGroup; // base points of the selected cells
    QVector<QPoint> linePixelGroup;
    QVector<QPoint> rotatedPoints;
    QRect oldAreaOnBase{-1, -1, -1, -1}; // the band at its last update; this value: none
    PelkCore* pelkcore = nullptr;
    int zoomdir = 0; // direction of a button zoom step
    QMenu contextMenu;
    QAction* addAction = nullptr;
    QAction* raiseBgImageAction = nullptr;
    QAction* sliceAction = nullptr;
    QAction* mergeAction = nullptr;
    QAction* moveAction = nullptr;
    QAction* moveGroupAction = nullptr;
    QAction* removeAction = nullptr;
    QAction* removeGroupAction = nullptr;
    QAction* rotateGroupAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;

    // ---- Coordinates: view pixel to base pixel, and to the base point of its cell ----
    int XPosOnBase(int pX);
    int YPosOnBase(int pY);
    int XPointPosOnBase(int pX);
    int YPointPosOnBase(int pY);

    // ---- Drawing primitives ----
    void drawPixel(cv::Mat& img, int x, int y, int r, cv::Scalar colour);
    void drawLed(QPoint& p);
    void drawLine(QPoint p1, QPoint p2, cv::Scalar colour);
    void drawText(QPoint p, std::string text);
    void RemoveNumber(QPoint point);
    void RemoveLine(QPoint point);
    // Resizes every layer, keeping its content; false (layers unchanged) when the
    // size is beyond the growth ceiling or cannot be allocated.
    bool updateImageSize(int newWidth, int newHeight);
    // Grows the layers so that a mark reaching base coordinates (ex, ey) fits;
    // a negative value leaves that dimension alone. False (layers unchanged) when
    // the cell would lie beyond the growth ceiling.
    bool growLayersFor(int ex, int ey);

    void getRadius(int& r);
    QPoint findCenter(const QList<QPoint>& points);

    // ---- Rendering and view ----
    void updateTable();
    void MoveTable(QMouseEvent* event);
    void drawRect(QPoint p);

    // ---- LED insertion ----
    // Places one LED at base point p (a multiple of pointSpacing); false when the
    // patch refused it, the point is negative or its cell lies beyond the growth
    // ceiling. Takes no undo snapshot and does not redraw the view.
    bool addLed(QPoint p);
    // Places the LEDs in order as one edit: a refusal stops the batch with one message.
    // Points left of or above the grid are passed over. True when every point was placed.
    bool addLeds(const QVector<QPoint>& points);
    bool AppendPointForArtNet(QPoint cell);
    bool AppendPointForORNA(QPoint cell);
    bool AppendPointForTIVAN(QPoint cell);
    bool FindEmptyUniverse();
    void CopyDevice(PelkCore::Device* model);

    // ---- Selection ----
    void ClearSelection();
    void SelectPixel();
    // The LED the cell of base point `point` means (pelk::ledInCell, the rule every
    // operation uses); false, and the indices unchanged, when the cell holds none.
    bool SearchPointInDevice(QPoint point, int& device, int& universe, int& fixture, int& led);
    // True when the cell of base point p holds an LED, by the same rule.
    bool cellHoldsLed(QPoint p) const;
    void SelectGroup();
    void SearchPixelOnArea(int startX, int endX, int startY, int endY, pixelSelectionStates state);
    void SelectGroupOfFixture(int device, int universe, int fixture);

    // ---- Undo snapshots ----
    void saveChangesToFile();
    // Forgets every snapshot; the patch editor calls it when a patch is created or opened.
    void clearUndoSnapshots();
    // The canvas's part of the editor's undo: puts the newest snapshot back as the
    // patch with its cursor, redraws the layers from it and drops the snapshot.
    // False (nothing changed) without snapshots.
    bool undoLastSnapshot();
    // Redraws the LED, chain-line and label layers from the patch, labels counted
    // per universe from 0.
    void redrawPatchLayers();

    // ---- Label layer ----
    // Empties the label layer and leaves it to be drawn on first need: a taken patch
    // of many universes would otherwise cost its full-size allocation and drawing
    // even when the editor is never shown.
    void deferNumberLayer();
    // Draws a deferred label layer whole, every universe labelled from its start
    // address; nothing when it is not deferred. Whatever reads or writes img_Number
    // calls it first; the view does not (it draws what it shows with labelsIn()).
    void ensureNumberLayer();
    // The part `area` (label-layer pixels) of the label layer as ensureNumberLayer()
    // would draw it, drawn alone: a large patch shows its labels without the
    // full-size layer.
    cv::Mat labelsIn(const cv::Rect& area) const;
    bool numberLayerDeferred() const { return m_numbersDeferred; }

    // ---- Move, rotate, copy and paste ----
    // The left press of an armed move: cuts the area of the selected LED ("Move Pixel"
    // in the menu last built) or of the selected group out of the layers and floats
    // it. With nothing selected any more the move ends at once.
    void RegenerateMoveLabel();
    void FindStatesAndIndexesPixelsOnMoveArea();
    // A mouse move with a button held during a move: the floating image follows.
    void MovePixels();
    // Drops the cut area with its top-left cell at the pointer's cell.
    void updateMovedPixels();
    // Puts the cut area back where it was taken from; the model is unchanged.
    void restoreMovedArea();
    // The release of a move: drops the area, or puts it back while the forbidden
    // cursor shows; then hides the floating image, disarms and clears the selection.
    void endMove();
    QList<QPoint> RotateLedPoints(const QList<QPoint>& points, int angle);
    // The left press while the paste panel is shown: inserts the copied positions
    // relative to the panel's top-left cell and hides the panel. Refused, with a
    // message, when a position would lie left of or above the base. True when every
    // copied position was inserted.
    bool finishPaste();

    // ---- Background images ----
    // Adds a picture (kept in a 32-bit format) with a floating panel at the view's
    // top-left corner; a null picture is ignored.
    void addBackGroundImageOnTable(QImage& qimg);
    // Shows image, recoloured with the brightness of picture index, in its panel.
    void updateSelectedBgImage(QImage image, int index);
    void matchChannels(const cv::Mat& imgBase, cv::Mat& imgOverlay);
    // The brightness slider of the patch editor: sets the brightness of the picture
    // at selectedBgIndex and shows it. False when that index names no picture.
    bool setSelectedBgImageBrightness(int value);

    // ---- Lines, rectangles, channel layout, split, merge and removal ----
    // One LED in the cell under currCursorPoint unless the cell shows one.
    void CreateSingleTypePatch();
    // The rectangle of NumberOfHorizontalLed x NumberOfVerticalLed LEDs whose
    // top-left cell is under currCursorPoint, in the order patternType names.
    // Sizes beyond placementpatterns' bounds are refused with a message.
    void CreateBoxTypePatch();
    void TypeBox_Begin_LB_To_Up();
    void TypeBox_Begin_LB_To_Right();
    void TypeBox_Begin_TL_To_Down();
    void TypeBox_Begin_TL_To_Right();
    void TypeBox_Begin_TR_To_Down();
    void TypeBox_Begin_TR_To_Left();
    void TypeBox_Begin_BR_To_Up();
    void TypeBox_Begin_BR_To_Left();
    // The line from the press to view position pos while it is dragged.
    void CreateLineAreaTable(QPoint pos);
    // Relabels every LED of the universe from its start address.
    void updateLedNumbers(int deviceIndex, int universeIndex);
    // Opens the channel dialog for the fixture (device, universe, fixture).
    void PerformchangeChGroupAction(std::tuple<int, int, int> fixture);
    // The second pixel of an armed merge: the LED in the pressed cell.
    void MergePixels();

    // ---- Mouse input ----
    // Fills contextMenu anew for a right press at view position viewPos, which
    // becomes the pressed point the menu's operations act on: without a selected
    // group the LED in that cell is selected first; selectedImage is set when a
    // locked background picture lies under viewPos. Runs nothing.
    void buildContextMenu(QPoint viewPos);

public slots:
    void ZoomPatch(int zoomDir);
    void FitToWindow();
    void ZoomToZoomRect();
    // ---- Background images ----
    // The panels' signals; a name that matches no picture is ignored.
    void onUpdateMScene(QString objName);
    void onGraphViewPatchMoved(QString objName, int dx, int dy, bool resized);
    void onEmbedLabel(QString objName);
    // Deferred: the panel's own menu may still be running.
    void onDeleteBgImage(QString objName);
    void onMousePressedGraphViewPatch(QPushButton* btn);
    // "Unlock Image" on selectedImage.
    void PerformRaiseBgImage(bool checked);
    // ---- Patch export and simulation view ----
    // The patch's extent in cells with one cell of margin; 0 without LEDs.
    int getWidth();
    int getHeight();
    // Fills the LED positions of the shared model's patchInfo, publishes them and
    // returns the patch image built in memory; the copy in TalumoxDoc/patch.png is
    // written on the side.
    QImage getPatch();
    void ShowPatchSimulation(const QVector<QColor>& colors);
    // ---- Move, rotate, copy and paste ----
    void PerformMoveAction(bool checked);
    void PerformRotateGroupAction(bool checked);
    void onAnlgeValueChanged(int angle);
    void onRotateOK(bool ok);
    void PerformCopyAction(bool checked);
    void PerformPasteAction(bool checked);
    // ---- Lines, rectangles, channel layout, split, merge and removal ----
    void PerformAddAction(bool checked);
    void CreateLineTypePatchPreview(QVector<QPoint> points);
    void CreateLineTypePatch(QVector<QPoint> points);
    // The channel dialog's confirmation for a fixture; a triple that no longer names
    // a fixture is ignored. All or nothing: refused when a pushed-out LED finds no place.
    void onChangePixelCh(std::tuple<int, int, int> fixture);
    void PerformSliceAction(bool checked);
    void PerformMergeAction(bool checked);
    void PerformRemoveAction(bool checked);
    void PerformRemoveGroupAction(bool removeState);

signals:
    void setPatchStyleDefault();
    void Update_treeWidgetValue();
    void Update_treeWidgetText();
    void mouseMove(QMouseEvent* event);
    void BgImageSelected(int index);
    // A background picture was deleted (selectedBgIndex already follows).
    void BgImageDeleted();
    void UndoSelected();
    void ZoomRectOk();

protected:
    // ---- Mouse input ----
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Runs the menu that buildContextMenu filled, modally, at globalPos.
    virtual void execContextMenu(QPoint globalPos);
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void ScaleTablePos();

private:
    // Edit bookkeeping, see PatchEdit.
    void beginPatchEdit();
    void endPatchEdit();
    // Runs one append of the inserter: reports a refusal, draws the chain line of
    // an accepted LED and tells the editor's tree.
    bool runAppend(PatchInserter::Placement (PatchInserter::*append)(QPoint), QPoint cell);
    // Marks a cell as selected when it holds an LED (leds: the base points of every
    // LED's cell) unless it already is (inGroup mirrors the group).
    void selectCell(QPoint basePoint, const QSet<QPoint>& leds, QSet<QPoint>& inGroup);
    void searchPixelOnArea(int startX, int endX, int startY, int endY, pixelSelectionStates state,
                           const QSet<QPoint>& leds, QSet<QPoint>& inGroup);
    // The base points of the cells that hold LEDs, from the patch.
    QSet<QPoint> ledBasePoints() const;
    // The cells a rubber band of this view geometry selects.
    bandselection::Area bandCells(const QRect& band);
    void placeBackgroundPanels();
    void showView(const cv::Mat& view);
    // ---- Background images ----
    void connectBackground();
    // Index in images of the picture whose panel has this object name, or -1.
    int bgIndexOfPanel(const QString& objName) const;
    // Index in images of the picture whose panel holds this button, or -1.
    int bgIndexOfButton(const QPushButton* button) const;
    // Number in the next background panel's object name. Panels keep their names
    // for life (workers may read a panel's name while it takes a frame): numbers
    // are never reused, not after a deletion and not after a patch is opened.
    int m_nextBgPanelNumber = 0;
    // Bakes picture index into img_BgImages at roi, only where roi meets within.
    void bakeBgImage(int index, cv::Rect roi, cv::Rect within);
    // ---- Move, rotate, copy and paste ----
    void connectMoving();
    void connectRotation();
    void connectRotateWindow();
    void connectCopying();
    // Paints the rotation preview's marks black, or the group's marks while there is none.
    void erasePreviewMarks();
    // The dialog's angle, as its slider shows it.
    int rotateWindowAngle() const;
    QVector<QPoint> m_rotatedGroup; // the group that rotatedPoints and the centre belong to
    // ---- Lines, rectangles, channel layout, split, merge and removal ----
    void connectEditing();
    void connectChannels();
    void connectRewiring();
    // Places the rectangle's LEDs in the given order from the cell under currCursorPoint.
    void placeRectangle(pelk::PatternType order);
    // Appends a cell through the append operation of the patch's family.
    bool appendByFamily(QPoint cell);
    // Erases the label block of a cell (given in cells) and writes number there.
    void relabelCell(QPoint cell, qint64 number);
    // The base point of the cell under the latest press; false when the press lay
    // left of or above the grid's origin.
    bool pressedCell(QPoint* basePoint);
    // ---- Mouse input ----
    // True while the view position lies over a negative base coordinate: no cell
    // there. Every decision asks this; the cursor only shows it.
    bool forbiddenAt(QPoint viewPos) const;
    // Shows the forbidden cursor while pos lies over a negative base coordinate.
    void followPointerCursor(QPoint pos);
    // Base coordinates of the view point not beyond the base's columns and rows.
    bool insideBase(QPoint viewPos);
    void leftPress(QPoint pos);
    void panWithPointer(QPoint step);
    void removeRubberBand();

    bool m_moveSingle = false; // the armed move carries the selected LED alone
    int m_editDepth = 0;
    // The cells the rubber band covered at its last update (valid while oldAreaOnBase is).
    bandselection::Area m_bandCells;
    bool m_patchChanged = false;
    bool m_appendRefused = false;
    bool m_numbersDeferred = false;
};
