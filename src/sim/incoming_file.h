#pragma once

// A file arriving in pieces (voice clips, haptic waveforms). Requests carry no piece length: the
// keyboard takes as many bytes as the request holds, but never past the announced size.

#include "protocol/frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vantrel::sim {

class IncomingFile {
public:
    IncomingFile(int number, std::uint32_t size) : m_number(number), m_data(size, 0) {}

    int number() const { return m_number; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_data.size()); }
    // Bytes received so far.
    std::uint32_t received() const { return m_received; }
    bool complete() const { return m_received >= size(); }
    const Bytes& data() const { return m_data; }

    // Stores up to `available` bytes from `from` at `offset`; false when the offset lies past the
    // end. Pieces are counted as they come, so a piece sent twice counts twice.
    bool write(std::uint32_t offset, const std::uint8_t* from, std::size_t available) {
        if (offset >= size())
            return false;
        const std::size_t length = std::min<std::size_t>(available, size() - offset);
        std::copy_n(from, length, m_data.begin() + offset);
        m_received += static_cast<std::uint32_t>(length);
        return true;
    }

private:
    int m_number;
    Bytes m_data;
    std::uint32_t m_received = 0;
};

} // namespace vantrel::sim
