// Fuzz target for the patch folder readers: the JSON document, the layer cipher
// and the stored layer pictures. The first byte picks the reader.
//
// Contract checked: a refused input leaves the output as it was; an accepted
// document written again reads back the same; an accepted cipher text is exactly
// what encrypting its plain text gives.
#include "engine/files/layercipher.h"
#include "engine/files/patchfile.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Every refused input logs why; hundreds of thousands of lines would bury the run's report.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QByteArray key = layercipher::keyFromPassPhrase(layercipher::DefaultPassPhrase);
    switch (data[0] % 3) {
    case 0: {
        const cv::Size layer(400, 300);
        QVector<pelk::Device> devices(1);
        devices[0].DeviceNo = 12345;
        QVector<patchfile::Background> backgrounds(2);
        if (!patchfile::fromJson(input, layer, devices, backgrounds, nullptr)) {
            if (devices.size() != 1 || devices[0].DeviceNo != 12345 || backgrounds.size() != 2)
                abort();
            return 0;
        }
        patchfile::Content first{devices, backgrounds, {}, {}, {}};
        const QByteArray written = patchfile::toJson(first);
        patchfile::Content again;
        if (!patchfile::fromJson(written, layer, again.devices, again.backgrounds, nullptr))
            abort();
        if (patchfile::toJson(again) != written)
            abort();
        return 0;
    }
    case 1: {
        QByteArray plain("untouched");
        if (!layercipher::decrypt(input, key, plain, nullptr)) {
            if (plain != "untouched")
                abort();
            return 0;
        }
        if (layercipher::encrypt(plain, key) != input)
            abort();
        return 0;
    }
    default: {
        cv::Mat layer(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
        if (!layercipher::decodeLayer(input, key, cv::Size(400, 300), layer, nullptr)) {
            if (layer.cols != 2 || layer.rows != 2 || layer.at<cv::Vec3b>(1, 1) != cv::Vec3b(1, 2, 3))
                abort();
            return 0;
        }
        if (layer.empty() || layer.type() != CV_8UC3 || layer.cols > 400 || layer.rows > 300)
            abort();
        return 0;
    }
    }
}
