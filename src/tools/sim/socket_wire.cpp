/*
 * Frames messages on a byte stream as a two-byte length, low byte first, followed by the payload,
 * and cuts them out of the receive buffer again.
 */
#include "tools/sim/socket_wire.h"

namespace vantrel::sim {

namespace {
constexpr int kLengthBytes = 2;
}

QByteArray wireMessage(const QByteArray& payload) {
    QByteArray message;
    message.reserve(kLengthBytes + payload.size());
    // A payload of 300 bytes, 0x012C, starts with 2C 01.
    message.append(static_cast<char>(payload.size() & 0xFF));
    message.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    message.append(payload);
    return message;
}

std::optional<QByteArray> WireReader::next() {
    if (m_overflowed || m_buffer.size() < kLengthBytes)
        return std::nullopt;
    const int length = static_cast<quint8>(m_buffer[0]) | (static_cast<quint8>(m_buffer[1]) << 8);
    // Tested before waiting for the payload, so an oversized message is not collected first.
    if (length > kMaxWireMessageBytes) {
        m_overflowed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() < kLengthBytes + length)
        return std::nullopt;
    QByteArray message = m_buffer.mid(kLengthBytes, length);
    m_buffer.remove(0, kLengthBytes + length);
    return message;
}

} // namespace vantrel::sim
