#pragma once
// Short names of the device families and of the colour-channel kinds, and the
// conversions between values and names. No state; callable from any thread.
// LabelPatchDisplay offers them as slots for the patch editor.

#include "engine/model/patchrecords.h"

#include <QString>

// Family name ("MARDO" for Mardo); empty for a value outside the enumeration.
QString DTypeToString(pelk::DeviceType dType);
// Channel name; empty for a value outside the enumeration.
QString RGBTypeToString(pelk::RGBColorSpace rgbSpace);
// Exact, case-sensitive match; any other text (including "KUPA") gives KUPA.
pelk::DeviceType StringToDType(QString qsDtype);
// Exact, case-sensitive match; any other text (including "Ww") gives Ww.
pelk::RGBColorSpace StringToRGBType(QString qsrgbSpace);
