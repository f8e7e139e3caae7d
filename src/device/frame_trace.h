#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace vantrel {

enum class TraceDirection { Out, In };

// Sees every report written to and received from the open keyboard (the `--trace` switch).
using FrameTracer = std::function<void(TraceDirection direction, quint8 reportId,
                                       const QByteArray& data, qint64 timeMs)>;

// One trace line: time, direction, report id and the bytes in hex.
QString formatTraceLine(TraceDirection direction, quint8 reportId, const QByteArray& data,
                        qint64 timeMs);

} // namespace vantrel
