// The project file's text. Contract: a refused text leaves the snapshot as it was;
// an accepted one is written and read back to the same project, and writing that
// again gives the same text.
#include "Project/projectdocument.h"

#include <QByteArray>

#include <cstdlib>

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
    if (!(snapshot.scale > 0))
        std::abort();
    const QByteArray written = ProjectDocument::toText(snapshot);
    project::Snapshot reread;
    if (!ProjectDocument::fromText(written, reread, &error))
        std::abort();
    if (!ProjectDocument::same(reread, snapshot) || ProjectDocument::toText(reread) != written)
        std::abort();
    return 0;
}
