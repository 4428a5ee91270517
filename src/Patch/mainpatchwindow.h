#pragma once
// The patch editor window: the canvas, the device/universe/fixture tree, the
// universe settings panel, the drawing tools and start corners, the rectangle
// size boxes, the background-picture brightness and the zoom controls.
//
// The tree stands for the model's devices by position; every operation here
// keeps one row per device, universe and fixture, in model order, and finds a
// row's place in the model from the row itself.

#include "Patch/labelpatchstyle.h"
#include "engine/files/patchfile.h"
#include "engine/model/pelkcore.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <optional>

class LabelPatchDisplay_optimized;
class LabelPatternStyle;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QResizeEvent;
class QTreeWidgetItem;
class SubItemClass;
class UniverseTreeWidget;

namespace Ui {
class MainPatchWindow;
}

class MainPatchWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window's size in the form; resizing moves widgets by the difference.
    static constexpr int DesignWidth = 1235;
    static constexpr int DesignHeight = 736;

    MainPatchWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~MainPatchWindow() override;

    // Second construction step: the universe settings panel.
    void SetParams();
    // Takes the canvas back, e.g. from the simulation window.
    void SetParentOfPatchDisplay();

    // ---- Tree ----
    bool itemExists(const QString& caption) const;
    // A device row with count universe rows, for a device of the model that has no
    // row yet, and the cursor on that device; with a row for every device nothing
    // is added.
    void addItemWithSubItems(const QString& caption, int count);
    // The same row without moving the cursor.
    void addDeviceRow(const QString& caption, int count);
    // Numbers universe universeIndex of device d and adds its row under deviceRow.
    void addSubItem(QTreeWidgetItem* deviceRow, int d, int universeIndex);
    QGroupBox* getGroupBoxOfIPfromSubItemClass();
    // Leaves only the four fixed entries of the panel's target list.
    void ClearIpCbox();
    // Rebuilds every row from the model, in the form of the rebuilds after a drop
    // or an undo, and captions the add and remove buttons by the first device's family.
    void rebuildTree();
    // "Add Universe" / "Remove Universe" for a family that grows by universes,
    // "Add Device" / "Remove Device" for the others.
    void captionAddRemoveButtons(pelk::DeviceType family);

    // ---- Adding and removing universes and devices ----
    // Add_Universe appends a universe to the last device; Add_Device appends a
    // device of the first device's family and universe count. The removals take the
    // cursor's universe or device with exactly its LEDs, after an undo snapshot;
    // the first universe of a device and the last device are never removed.
    void Add_Universe();
    void Add_Device();
    void Remove_Universe();
    void Remove_Device();

    // ---- Patch file ----
    // Writes the patch folder of filePath, or of a file the dialog asks for (a name
    // without the ".kpatch" suffix gets it), which becomes filePath. True when every
    // file was written; otherwise the message has been shown, the previous folder is
    // as it was and filePath is unchanged.
    bool SavePatchFile();
    // What a save writes: the model's devices, the canvas layers and background pictures.
    patchfile::Content patchContent() const;
    // The patch differs from what was last saved, opened or started.
    bool hasUnsavedChanges() const;
    // What the patch holds now counts as unchanged (a patch just started).
    void markPatchUnchanged();
    // "Save and Close" also asks for a file when none is known: set by the
    // stand-alone editor, which has no project to save the patch later.
    bool finishAsksForFile = false;
    // Reads the patch folder of path (asks when empty) and replaces the patch with
    // it. Everything is read and checked first: false leaves the patch untouched.
    bool OpenPatchFile(QString path);
    // Replaces the patch with one already read from path (a project's patch), without
    // asking; false (with a message, patch untouched) when the canvas refuses its pictures.
    bool takePatch(const QString& path, const patchfile::Content& content);
    // The same, taking over the content's layers without copying them.
    bool takePatch(const QString& path, patchfile::Content&& content);
    // The stored form of a buffer: padded and encrypted; and back (empty when refused).
    static QByteArray aE(const QByteArray& d, const QByteArray& key);
    static QByteArray aD(const QByteArray& eD, const QByteArray& key);

    UniverseTreeWidget* treeWidget = nullptr;
    LabelPatchDisplay_optimized* lbl_PatchDisplay_optimized = nullptr;
    LabelPatchStyle* lbl_SinglePixel = nullptr;
    LabelPatchStyle* lbl_Line = nullptr;
    LabelPatchStyle* lbl_Rect = nullptr;
    LabelPatchStyle* lblCursor = nullptr;
    LabelPatchStyle* lbl_HandCursor = nullptr;
    LabelPatternStyle* lbl_Begin_BL_To_Up = nullptr;
    LabelPatternStyle* lbl_Begin_BL_To_Right = nullptr;
    LabelPatternStyle* lbl_Begin_TL_To_Down = nullptr;
    LabelPatternStyle* lbl_Begin_TL_To_Right = nullptr;
    LabelPatternStyle* lbl_Begin_TR_To_Down = nullptr;
    LabelPatternStyle* lbl_Begin_TR_To_Left = nullptr;
    LabelPatternStyle* lbl_Begin_BR_To_Up = nullptr;
    LabelPatternStyle* lbl_Begin_BR_To_Left = nullptr;
    SubItemClass* subItem = nullptr;
    QList<QTreeWidgetItem*> items;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Remove = nullptr;
    int currentItemIndex = 0;
    QString filePath = QStringLiteral("-1");
    bool autoSave = false;
    Ui::MainPatchWindow* ui = nullptr;
    PelkCore* pelkcore = nullptr;

    // The five tool labels in member order, and the eight start-corner labels in
    // the order of PelkCore::PatternType.
    QList<LabelPatchStyle*> toolLabels() const;
    QList<LabelPatternStyle*> cornerLabels() const;

public slots:
    // ---- Tools and start corners ----
    void onMouseClickedOnStyleLabel(LabelPatchStyle::PatchCreationStyle patchStyle, bool state);
    void onSetPatchStyleDefault();
    void onMouseClickedOnPatternLabel(PelkCore::PatternType patternStyle, bool state);
    // ---- Tree ----
    void onUpdate_treeWidgetValue();
    void onUpdate_treeWidgetText();
    void onUniverseNamChanged();
    void onUpdate_treeWidgetTextFromTreeWidget();
    void ontreeWidgetitemClicked();
    void onChangeFixtureChannelSize();
    // ---- Undo ----
    void onCtrlZPressed();
    // ---- Background pictures and zoom ----
    void onBgImageSelected(int index);
    // A background picture's panel asked to be deleted; the canvas has already
    // dropped it. When it was the selected one the controls act on none.
    void onBgImageDeleted();
    void onZoomOk();
    // Points the tree's current row at the universe of the insertion cursor (a
    // fixture row of it, or its device row, may stay current) and shows that
    // universe in the settings panel; refreshPanel fills the panel again, storing
    // nothing, even when it shows that universe's place already (the patch under it
    // was replaced: opened, restored by undo, rebuilt after a drop).
    void showCursorUniverse(bool refreshPanel = false);
    // The tree row of the insertion cursor's universe, or null when the cursor is on none.
    QTreeWidgetItem* cursorUniverseRow() const;

signals:
    void exportPatch();
    // A patch file's patch took the place of the one edited before.
    void patchOpened();
    // An undo emptied the LED positions that playback samples, until the next export.
    void patchUndone();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_actionSave_Patch_File_triggered();
    void on_btn_SaveProject_clicked();
    void on_btn_SaveAsProject_clicked();
    void on_actionOpen_Patch_File_triggered();
    void on_btn_OpenProject_clicked();
    void on_btn_Export_clicked();
    void on_btn_AddDevice_clicked();
    void on_btn_RemoveDevice_clicked();
    void on_txt_RectWidth_textEdited(const QString& text);
    void on_txt_RectHeight_textEdited(const QString& text);
    void on_btn_ZoomIn_clicked();
    void on_btn_ZoomOut_clicked();
    void on_btn_ZoomRect_clicked();
    void on_btn_FitToWindow_clicked();
    void on_btn_setWorkspaceSize_clicked();
    void on_btn_setWorkspaceSize_2_clicked();
    void on_sld_bgImageBrightness_valueChanged(int value);
    void on_txt_BgBrightness_textEdited(const QString& text);

private:
    // Asks for the file of a new patch folder; empty when cancelled (the message shown).
    QString askForPatchPath();
    bool saveTo(const QString& path);
    // The window title: the file's name and folder, marked while changes are unsaved.
    void refreshTitle();
    // The JSON text of the devices and of the background records, as a save writes them.
    static QByteArray devicesDocument(const QVector<pelk::Device>& devices);
    QByteArray backgroundsDocument() const;
    // Puts an opened, fully checked patch in place of the current one.
    void takeOpenedPatch(const QString& path, patchfile::Content&& content);
    // Removes the pixel under the last press and the group selected before it.
    void deleteSelection();
    // Appends fixture rows under universeRow until it has one per fixture of the universe.
    void addMissingFixtureRows(QTreeWidgetItem* universeRow, const PelkCore::Universe& universe);

    // The patch as last saved, opened or started; the device lists are kept as they
    // were (implicitly shared), so an untouched patch compares without a copy.
    QVector<pelk::Device> m_savedDevices;
    mutable std::optional<QByteArray> m_savedDevicesDocument;
    QByteArray m_savedBackgrounds;
    // The device list last compared with the saved one, and the outcome.
    mutable QVector<pelk::Device> m_comparedDevices;
    mutable bool m_devicesChanged = false;
};
