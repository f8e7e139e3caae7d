/*
 * Formats one report as text: Out, id 6 and bytes AA 01 at 1234 ms end in "1234 ms -> [6] aa 01",
 * time padded to eight columns.
 */
#include "device/frame_trace.h"

namespace vantrel {

QString formatTraceLine(TraceDirection direction, quint8 reportId, const QByteArray& data,
                        qint64 timeMs) {
    const char* arrow = direction == TraceDirection::Out ? "->" : "<-";
    return QStringLiteral("%1 ms %2 [%3] %4")
        .arg(timeMs, 8)
        .arg(QLatin1String(arrow))
        .arg(reportId)
        .arg(QString::fromLatin1(data.toHex(' ')));
}

} // namespace vantrel
