#pragma once

// The keyboard's end of the socket device framing: every message is a u16 little-endian length N
// followed by N bytes.

#include <QByteArray>
#include <optional>

namespace vantrel::sim {

// Reports are 65 bytes and the description a few hundred; larger messages are refused.
inline constexpr int kMaxWireMessageBytes = 4096;

QByteArray wireMessage(const QByteArray& payload);

// Cuts a byte stream into messages.
class WireReader {
public:
    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    // The next complete message, if one has arrived.
    std::optional<QByteArray> next();
    // The stream announced a message larger than kMaxWireMessageBytes; nothing more is read.
    bool overflowed() const { return m_overflowed; }

private:
    QByteArray m_buffer;
    bool m_overflowed = false;
};

} // namespace vantrel::sim
