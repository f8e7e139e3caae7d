#pragma once

// The framing of socket keyboards, used by both ends (the program and vantrel-sim): every
// message is a u16 little-endian length N followed by N bytes.

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace vantrel {

inline constexpr int kWireLengthBytes = 2;
// Reports are 65 bytes and descriptions a few hundred; anything larger is not a keyboard.
inline constexpr int kMaxWireMessageBytes = 4096;

inline QByteArray wireMessage(const QByteArray& payload) {
    QByteArray message;
    message.reserve(kWireLengthBytes + payload.size());
    message.append(static_cast<char>(payload.size() & 0xFF));
    message.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    message.append(payload);
    return message;
}

// Cuts a byte stream into messages.
class WireReader {
public:
    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    // Takes what `device` holds. Reading exactly that much spares the large scratch buffer that
    // readAll() allocates and gives back for every report.
    void readFrom(QIODevice& device) { m_buffer.append(device.read(device.bytesAvailable())); }

    // The next complete message, if one has arrived.
    std::optional<QByteArray> next() {
        if (overflowed() || m_buffer.size() < kWireLengthBytes)
            return std::nullopt;
        const int length =
            static_cast<quint8>(m_buffer[0]) | (static_cast<quint8>(m_buffer[1]) << 8);
        if (length > kMaxWireMessageBytes) {
            m_refusedLength = length;
            m_buffer.clear();
            return std::nullopt;
        }
        if (m_buffer.size() < kWireLengthBytes + length)
            return std::nullopt;
        QByteArray message = m_buffer.mid(kWireLengthBytes, length);
        m_buffer.remove(0, kWireLengthBytes + length);
        return message;
    }

    // The stream announced a message larger than kMaxWireMessageBytes; nothing more is read.
    bool overflowed() const { return m_refusedLength > 0; }
    // The length that message announced.
    int refusedLength() const { return m_refusedLength; }

private:
    QByteArray m_buffer;
    int m_refusedLength = 0;
};

} // namespace vantrel
