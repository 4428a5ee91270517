// What the canvas hands on: the patch image with the LED positions that
// playback samples, and the simulation view of the colours playback sends.
#include "Patch/labelpatchdisplay_optimized.h"

#include "Patch/patchexport.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCanvasExport, "talumox.canvas.export", QtInfoMsg)

int LabelPatchDisplay_optimized::getWidth()
{
    return patchexport::patchExtent(pelkcore->devices).width();
}

int LabelPatchDisplay_optimized::getHeight()
{
    return patchexport::patchExtent(pelkcore->devices).height();
}

QImage LabelPatchDisplay_optimized::getPatch()
{
    const patchexport::PatchImage exported = patchexport::buildPatchImage(pelkcore->devices);
    pelkcore->patchInfo.def_PointSpacing = patchexport::CellPixels;
    pelkcore->patchInfo.def_pikselsPos = exported.positions;
    pelkcore->patchInfo.def_Origin = exported.positions.isEmpty() ? std::nullopt : std::optional<QPoint>(exported.origin);
    pelkcore->publishPatch();

    if (exported.image.isNull()) {
        if (!exported.positions.isEmpty())
            qCWarning(lcCanvasExport) << "patch image of" << getWidth() << "x" << getHeight()
                                      << "cells could not be allocated";
        return exported.image;
    }
    // The file is a copy for the user; the caller always gets the image built here.
    const QString path = patchexport::patchFilePath();
    if (!patchexport::writePatchFile(exported.image, path))
        qCWarning(lcCanvasExport) << "could not write" << path;
    return exported.image;
}

void LabelPatchDisplay_optimized::ShowPatchSimulation(const QVector<QColor>& colors)
{
    img_Simulaiton = patchexport::simulationLayer(pelkcore->devices, colors, cv::Size(img_Base.cols, img_Base.rows),
                                                  pointSpacing);
    updateTable();
}
