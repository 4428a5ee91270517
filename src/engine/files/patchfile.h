#pragma once
// The patch folder: R/<name>.kpatch (the JSON description of the devices and the
// background pictures), R/KPatch (the key "ein.k" and the encrypted layers
// "eib.dat", "eil.dat", "eibg.dat") and R/KImages (background picture n as the
// PNG file "backup-n"). Plain functions the editor, the fuzz target and the tests
// drive without a window.
//
// Saving writes every file into a temporary folder inside R first and swaps the
// files in only when all were written; a failure leaves the previous folder as
// it was. Inside R everything goes through descriptors (OwnFolder). Opening reads and checks every file before the caller changes anything.

#include "engine/model/canvasrecords.h"
#include "engine/model/patchrecords.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

class OwnFolder;

namespace patchfile {

// One background picture as stored: the canvas record's values and its panel's geometry.
struct Background {
    int posInTableX = 0;
    int posInTableY = 0;
    int defWidth = 0;
    int defHeight = 0;
    int brightness = 0;
    cv::Rect embeddedRoi;
    QRect panel;
    QImage image;
    // Baked into the background layer with its panel hidden; otherwise its panel floats.
    // A file without the key ("locked") held pictures as locked; a picture with an
    // empty rectangle, or whose rectangle of the stored layer holds nothing, floats.
    bool locked = false;
};

struct Content {
    QVector<pelk::Device> devices;
    QVector<Background> backgrounds;
    cv::Mat base;       // LED squares
    cv::Mat line;       // chain lines
    cv::Mat background; // baked background pictures
};

// The largest panel and picture position or size, in view or base pixels; the
// project file holds the stage's panels to the same bound.
constexpr int MaxCoordinate = 1000000;

// The largest layer a patch folder holds, for saving and opening alike: the canvas's
// growth ceiling (canvaslayers::MaxBaseWidth x MaxBaseHeight).
extern const cv::Size MaxLayerSize;

// The largest patch file (its JSON document). A file past it is refused by its size,
// before a byte of it is read, and a patch whose document would be past it is not
// saved, so the program never writes a patch it would refuse. It holds a patch at the
// canvas's ceiling with an LED on every one of its 120,000 cells in the layout that
// writes the most, each LED a fixture of its own: about 75 MB (tst_patchfile reckons it).
constexpr qint64 MaxFileSize = 128LL * 1024 * 1024;
// The refusal of the patch file at path, of `size` bytes, past MaxFileSize.
QString tooLargeMessage(const QString& path, qint64 size);
// The most bytes of the files of one patch folder the program writes: the patch
// file, the key, three layers of MaxLayerSize and the background pictures within
// bgpictures::PicturePixelBudget.
qint64 maxFolderBytes();

// The layout of the folder.
extern const char* const KeyFolder;   // "KPatch"
extern const char* const ImageFolder; // "KImages"
extern const char* const KeyFile;     // "ein.k"
extern const char* const BaseLayerFile;
extern const char* const LineLayerFile;
extern const char* const BackgroundLayerFile;
QString imageFileName(int n); // "backup-n"

// The JSON document of the devices and background records (images are not in it).
QByteArray toJson(const Content& content);
// Parses and checks the document against layers of layerSize: every number in its
// range, arrays of the exact length, at least one device and a universe in every
// device, LED cells and picture rectangles on the layers. Channel totals are
// recomputed. False with *error set, devices and backgrounds untouched, otherwise.
bool fromJson(const QByteArray& json, const cv::Size& layerSize, QVector<pelk::Device>& devices,
              QVector<Background>& backgrounds, QString* error);

struct Outcome {
    bool ok = false;
    // The text for the user; empty when the failure is to pass without a message.
    QString message;
};

// Writes the folder of patchFilePath (R is the folder holding it) with key. Only the
// files of a patch folder are replaced or removed; anything else in R stays. A patch
// that load() would refuse (layers past MaxLayerSize or of different sizes, a
// document that does not read back) is refused before anything is written.
Outcome save(const QString& patchFilePath, const Content& content, const QByteArray& key);
// As save(), into the open folder R as <fileName>: every file and folder is made
// relative to R's descriptor and the descriptors of the folders the save made, never
// through a path, so a link put in the place of one of them receives nothing.
// With `parts`, the KPatch and KImages folders (in that order) that the caller made
// in R and holds open, the patch's files go into those very folders, not into
// whatever has their names at that moment.
Outcome save(const OwnFolder& root, const QString& fileName, const Content& content, const QByteArray& key,
             const OwnFolder* parts = nullptr);
// Reads the folder of patchFilePath into content, which is only assigned on success.
Outcome load(const QString& patchFilePath, Content& content);

// Carries what is left of a patch folder from `from` into `to` at the same place:
// the patch file at the relative path `filePath` (folders, then the file's name) when
// it is there, and the patch's own files of the KPatch and KImages folders beside it
// (the key, the layers, the pictures "backup-n"); whatever is missing is left out, and
// so is a link or anything but a regular file or folder in its place (the open never
// reads through one). Each file is carried as a second name of the same file (a hard
// link, OwnFolder::carryFile): no byte is read or written, so the cost grows with the
// number of files, not their size, and `from` stays whole. Where the file system or
// the file's owner allows no link, that file is copied instead, within maxFolderBytes()
// for all the copies. Everything goes through the folders' descriptors, and nothing in
// `to` is replaced. On a refusal (a message naming the patch) what was carried before
// stays in `to`, which the caller throws away.
Outcome carryLeft(const OwnFolder& from, const QString& filePath, const OwnFolder& to);

} // namespace patchfile
