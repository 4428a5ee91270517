// The project file's text. Contract: a refused text leaves the snapshot as it was;
// an accepted one holds no more than a project may, no text longer than a project's
// names may be (the kept patch's file reference included), its zoom lies in the
// stage's range, and it is written and read back to the same project (what opens can
// be saved: the text written passes the reader, as Save checks it), and writing that
// again gives the same text.
#include "engine/model/stagegeometry.h"
#include "engine/files/projectdocument.h"

#include <QByteArray>

#include <cstdlib>
#include <initializer_list>

namespace {

bool textsWithinBound(const project::Snapshot& s)
{
    const auto fits = [](std::initializer_list<const QString*> texts) {
        for (const QString* t : texts)
            if (t->size() > ProjectDocument::kMaxTextLength)
                return false;
        return true;
    };
    for (const project::LibraryItem& item : s.library)
        if (!fits({&item.fileName, &item.filePath}))
            return false;
    for (const project::Layer& layer : s.layers)
        for (const project::Block& block : layer.blocks)
            if (!fits({&block.path, &block.title}))
                return false;
    for (const project::Scene& scene : s.scenes)
        if (!fits({&scene.objName, &scene.lblText, &scene.lblObjName, &scene.btnObjectName}))
            return false;
    for (const project::StageItem& item : s.stageItems)
        if (!fits({&item.objectName}))
            return false;
    return fits({&s.patchFile});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    project::Snapshot snapshot;
    snapshot.scale = 3.5; // not a default, so that a partial change shows
    snapshot.swatches = {QColor(1, 2, 3)};
    const QByteArray before = ProjectDocument::toText(snapshot);

    QString error;
    if (!ProjectDocument::fromText(text, snapshot, &error)) {
        if (error.isEmpty() || ProjectDocument::toText(snapshot) != before)
            std::abort();
        return 0;
    }
    if (!(snapshot.scale >= stagegeometry::MinScale && snapshot.scale <= stagegeometry::MaxRectScale))
        std::abort();
    qsizetype blocks = 0;
    for (const project::Layer& l : snapshot.layers)
        blocks += l.blocks.size();
    if (snapshot.layers.size() > ProjectDocument::kMaxLayers || blocks > ProjectDocument::kMaxBlocks ||
        snapshot.scenes.size() > ProjectDocument::kMaxScenes ||
        snapshot.library.size() > ProjectDocument::kMaxLibraryItems ||
        snapshot.swatches.size() > ProjectDocument::kMaxSwatches || !textsWithinBound(snapshot))
        std::abort();
    const QByteArray written = ProjectDocument::toText(snapshot);
    project::Snapshot reread;
    if (!ProjectDocument::fromText(written, reread, &error))
        std::abort();
    if (!ProjectDocument::same(reread, snapshot) || ProjectDocument::toText(reread) != written)
        std::abort();
    return 0;
}
